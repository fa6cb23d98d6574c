// What the effects, markers, panels and banners share: telling whether a
// stored object or process is still the one that was stored, and small
// object and process calls with the registers kept. Objects and processes
// are made with create_object and spawn_process (runtime).
#pragma once
#include <initializer_list>

#include "content/table_image.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/scheduler.h"

inline constexpr u32 EFFECT_ID = 0x2000;          // short-lived effect objects
inline constexpr u32 BANNER_GLYPH_ID = 0x207B;    // the glyphs of a banner's words
inline constexpr u32 SHADOW_FLAGS = 0x8B02;       // CreationFlags of a shadow on the floor

inline const TableName palette_list("PaletteTable");
inline Addr palette_record(u32 n) { return table_record(palette_list.name(), n); }

// Whether obj is in the object list with that ID (a deleted or reused
// object is not).
bool object_alive(Addr obj, u32 id);
// Whether rec is a listed process with that ID, resuming at one of the
// given stretches (none given: any).
bool process_alive(Addr rec, u32 id, std::initializer_list<StretchFn> at = {});

// obj_set_image on obj with its own draw bits 0-5; registers kept.
void set_object_image(Addr obj, Addr header);
// obj_delete of obj when it is listed; registers kept.
void delete_object(Addr obj);
// obj_delete_class / proc_kill_class of an ID; registers kept.
void delete_objects_of(u32 id);
void kill_processes_of(u32 id);

// mask AND the next seed shifted right by 8, as rand_mask draws it.
u32 random_mask(u32 mask);
// Bit 0 of the random word after rand_step.
bool random_coin();
