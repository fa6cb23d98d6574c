// The display-list builder: once per drawn frame it re-sorts the main
// object list for painting and turns every drawable object into a
// SpriteRecord, projecting court objects into the court's perspective.
#pragma once
#include <memory>

#include "shell/data_store.h"
#include <cstddef>
#include <vector>

#include "runtime/types.h"
#include "shell/blitter.h"

inline constexpr int SPRITE_COUNT = 450;
inline constexpr int FRAME_SLOTS = 4;

extern SpriteRecord sprite_records[SPRITE_COUNT];
extern int sprite_count;                            // records built this frame
extern SpriteRecord* frame_slot_records[FRAME_SLOTS];  // court player k's body record, or null
extern s32 frame_slot_frame[FRAME_SLOTS];           // the frame that record wants
extern s32 frame_slot_cache[FRAME_SLOTS];           // frame held by each slot buffer, -1 none
extern u8 frame_slot_buffers[FRAME_SLOTS][FRAME_SLOT_BYTES];
extern u32& draw_counter;                           // dlist_build calls; bit 0 alternates
extern Addr flash_palette;                          // colour table of palette 5 (all white)

// Loaded head views as the head-image loader holds them: the pixels of
// view n and their size in bytes, or {nullptr, 0} when it is not loaded.
struct PixelBlock {
    const u8* data;
    std::size_t size;
};
// The pixels of loaded head view n (the head-image loader's; tests may
// stand in for it).
extern PixelBlock (*head_view_source)(u32 n);

// A head view's pixels freed while this frame's records may still point
// at them: held until the next dlist_build.
void sprite_pixels_keep(std::unique_ptr<u8[]> buffer);

// The colour tables drawing uses directly, from the PaletteTable.
void drawing_palettes_bind(Addr palette_table);

// A palette's colour table as host memory, checked for the reach of every
// 8-bit pixel; null when there is none.
const u16* palette_host(Addr colours);

// Once at start-up: clean records, every one clipped, no frame in a slot.
void sprite_pool_reset();

// Rebuilds the records, the frame-slot records, the court shifts and
// draw_counter; leaves object_list sorted ascending by depth, then y.
void dlist_build();

// After dlist_build: decodes each slot's wanted player frame unless the
// slot holds it already, and points its record at the slot. A frame that
// cannot be decoded leaves its record drawing nothing.
void frame_slots_decode();
