// The pop-up that answers another player's start press while someone is
// creating a player: it rises from below the screen, stays a while and
// falls away, never while a wipe is under way.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/attract/wipes.h"
#include "frontend/widgets/widgets.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

s32 (&corner_popup_shown)[4] = game_var<s32[4]>("corner_popup_shown");

namespace {

const TableName positions("CornerPopupPositionList");
const TableName popup_images("CornerPopupImageList");

constexpr u32 POPUP_SOUND = 111;
constexpr s32 PLATE_DEPTH = 20400, MESSAGE_DEPTH = 20500;
constexpr s32 PLATE_TOP = 166, MESSAGE_TOP = 176, BELOW_SCREEN = 256;

// r26 = player, r13 = the plate, r15 = the message.
void move_both(s32 dy) {
    for (u32 obj : {R[13], R[15]})
        if (obj) fx_set_int(obj_record(obj).y, fx_int(obj_record(obj).y) + dy);
}
// Without a plate this answers 166, which already counts as risen, so corner_popup_rise can't loop
// forever.
s32 plate_y() { return R[13] ? fx_int(obj_record(R[13]).y) : PLATE_TOP; }

}  // namespace

STRETCH(corner_popup_end) {
    for (u32 obj : {R[13], R[15]}) {
        if (!obj) continue;
        R[0] = obj;
        obj_delete();
    }
    corner_popup_shown[R[26]] = 0;
    return proc_kill_self();
}
// From its resting place at 166 the plate passes 186, 206, 226 and 246 and reaches 266 on the
// fifth step, beyond 256, where both objects are deleted.
STRETCH(corner_popup_fall) {
    move_both(20);
    if (!R[13] || plate_y() >= BELOW_SCREEN) return jump(corner_popup_end);
    return proc_sleep(1, corner_popup_fall);
}
STRETCH(corner_popup_leave) {
    if (wipe_strips_up) return proc_sleep(1, corner_popup_leave);
    play_sound_entry(POPUP_SOUND);
    return jump(corner_popup_fall);
}
STRETCH(corner_popup_stay) { return proc_sleep(1, corner_popup_leave); }
STRETCH(corner_popup_rise) {
    move_both(-10);
    // The plate is compared with the message's resting height, 176, and then both are set to their
    // exact places. A plate arriving at 176 therefore goes straight on to 166 in the same tick,
    // whatever height the rise began from.
    if (plate_y() <= MESSAGE_TOP) {
        if (R[15]) fx_set_int(obj_record(R[15]).y, MESSAGE_TOP);
        if (R[13]) fx_set_int(obj_record(R[13]).y, PLATE_TOP);
        return proc_sleep(120, corner_popup_stay);
    }
    return proc_sleep(1, corner_popup_rise);
}
STRETCH(corner_popup_show) {
    if (wipe_strips_up) return proc_sleep(1, corner_popup_show);
    play_sound_entry(POPUP_SOUND);
    return jump(corner_popup_rise);
}
STRETCH(corner_popup_wait) {
    // Checked again before the rise and before the fall, because a wipe may start during any of
    // the sleeps between.
    if (wipe_strips_up) return proc_sleep(1, corner_popup_wait);
    const u32 p = R[26];
    corner_popup_shown[p] = 1;
    const Addr at = table_record(positions.name(), p);
    const s32 x = fx_int(mem_s32(at)), y = fx_int(mem_s32(at + 4));
    R[13] = make_object(mem_u32(table_record(popup_images.name(), 0)), x, y, PLATE_DEPTH, SCREEN_FIXED_FLAGS, 0);
    R[15] = make_object(mem_u32(table_record(popup_images.name(), 1)), x, y, MESSAGE_DEPTH, SCREEN_FIXED_FLAGS, 0);
    return proc_sleep(1, corner_popup_show);
}
STRETCH(corner_popup_process) {
    // The mask keeps the player within the four entries of corner_popup_shown. He moves to R[26]
    // because R[13] will hold the plate.
    R[26] = R[13] & 3;
    return proc_sleep(1, corner_popup_wait);
}
