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

// Creates a screen-fixed picture (creation flags 0xA002) through its own
// palette with its anchor at (x, y); r13 kept.
Addr create_picture(Addr image, s32 x, s32 y, u32 depth, u32 id);

// Starts a process that inherits r13, r15, r25 and r26 as given, keeping
// the creator's own; 0 when the pool is full.
Addr spawn_process(u32 id, CodeRef entry, u32 r13, u32 r15, u32 r25, u32 r26);
