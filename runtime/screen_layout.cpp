/*
 * Turns a layout's lists of background blocks into objects and removes them again. Building walks
 * the entries, adds each entry's offset to its items and inserts one object per item, until a zero
 * list address or an empty pool ends it. Clearing keeps no record of what was built and goes by
 * depth alone.
 */
#include "runtime/screen_layout.h"

#include "runtime/image_records.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

u32& screen_layout = game_var<u32>("screen_layout");

namespace {

// Fills a fresh record from one item; false when the pool is empty.
bool build_item(const ScreenLayoutItem& item, s16 dx, s16 dy) {
    obj_alloc();
    if (!R[0]) return false;
    ObjectRecord& o = obj_record(R[0]);
    const auto& block = mem_cref<BackgroundBlockHeader>(item.block);
    // The sum is cut to signed 16 bits, so x = 10 with dx = -20 gives -10, left of the screen.
    o.x = fx_make(static_cast<s16>(item.x + dx));
    o.y = fx_make(static_cast<s16>(item.y + dy));
    o.z = fx_make(0, item.depth);
    o.x_velocity = o.y_velocity = o.z_velocity = 0;
    o.creation_flags = CreationFlags::SCREEN_FIXED;
    o.draw_control = DrawControl::MODE_PALETTE;
    o.palette = item.palette + 2;
    o.image = item.block;
    // Width goes in the low half and height in the high half: 64 by 32 gives 0x00200040.
    o.size = block.width | static_cast<u32>(block.height) << 16;
    o.pixels = block.pixels;
    o.id = 0;
    o.owner = 0;
    o.scale_table = 0;
    o.scaled_anchor_x = 0;
    o.depth_adjust = 0;
    o.scale_pair = 0x01000100;
    obj_insert();
    return true;
}

}  // namespace

ROUTINE(screen_layout_build) {
    for (Addr entry = screen_layout;; entry += sizeof(ScreenLayout)) {
        const ScreenLayout e = mem_cref<ScreenLayout>(entry);
        if (!e.items) return;
        for (Addr a = e.items; mem_u32(a) != 0; a += sizeof(ScreenLayoutItem))
            if (!build_item(mem_cref<ScreenLayoutItem>(a), e.dx, e.dy)) return;
    }
}

ROUTINE(screen_layout_clear) {
    // Matches any object with integer depth 0, including one created elsewhere.
    obj_delete_where([](const ObjectRecord& o) { return fx_int(o.z) == 0; });
}
