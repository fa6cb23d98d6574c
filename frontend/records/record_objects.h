// The glyph objects of the record pages, by ID: rows of the record tables
// rise, pulse and fly out; a page's texts go by their ID.
#pragma once
#include "runtime/objects.h"

template <class Fn>
void for_each_object_with_id(u32 id, Fn fn) {
    for (Addr o = object_list; o; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == (id & 0xFFFF)) fn(obj_record(o));
}

// Deletes every object of the ID.
void delete_objects_with_id(u32 id);


