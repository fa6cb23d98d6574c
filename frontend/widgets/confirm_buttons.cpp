// The two answer buttons of a two-answer question: the chosen one blinks
// while the question is open and flashes when it is taken.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/widgets/widgets.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName ids("ConfirmIdList");
const TableName layouts("ConfirmLayoutList");
const TableName confirm_images("ConfirmImageList");
const TableName flash_upper("ConfirmFlashUpperList");
const TableName flash_lower("ConfirmFlashLowerList");
const TableName answer_palettes("ConfirmPaletteList");

#pragma pack(push, 1)
struct ConfirmLayout {
    u32 id;
    s32 upper_x, upper_y, lower_x, lower_y;  // 16.16
    s32 extra_x, extra_y;                    // extra_x -1: no extras
    s32 second_x, second_y;
};
#pragma pack(pop)
static_assert(sizeof(ConfirmLayout) == 36);

constexpr s32 ANSWER_DEPTH = 2000, EXTRA_DEPTH = 1900;
constexpr u32 BLINK_CALLS = 6;
constexpr u32 FLASH_STEPS = 23;

Addr image(u32 k) { return mem_u32(table_record(confirm_images.name(), k)); }
// Colour table (Palette + 2) of answer a (0 upper, 1 lower), highlighted or not.
Addr colours(u32 answer, bool highlight) { return mem_u32(table_record(answer_palettes.name(), 2 * answer + highlight)) + 2; }
Addr answer_object(u32 answer) { return answer ? R[13] : R[15]; }

}  // namespace

ROUTINE(confirm_create_buttons) {
    const ConfirmLayout& l = mem_cref<ConfirmLayout>(table_record(layouts.name(), R[25]));
    const u32 id = mem_u32(table_record(ids.name(), R[25]));
    R[15] = make_object(image(0), fx_int(l.upper_x), fx_int(l.upper_y), ANSWER_DEPTH, SCREEN_FIXED_FLAGS, id);
    R[13] = make_object(image(1), fx_int(l.lower_x), fx_int(l.lower_y), ANSWER_DEPTH, SCREEN_FIXED_FLAGS, id);
    if (l.extra_x == -1) return;
    make_object(image(2), fx_int(l.extra_x), fx_int(l.extra_y), EXTRA_DEPTH, SCREEN_FIXED_FLAGS, id);
    make_object(image(3), fx_int(l.second_x), fx_int(l.second_y), EXTRA_DEPTH, SCREEN_FIXED_FLAGS, id);
}

ROUTINE(confirm_delete_buttons) { delete_objects(mem_u32(table_record(ids.name(), R[25]))); }

ROUTINE(confirm_reset_buttons) {
    for (u32 a : {0u, 1u})
        if (const Addr obj = answer_object(a)) obj_record(obj).palette = colours(a, false);
}

// A call counter in the answer's spare word: every 7th call swaps the
// answer between its highlight and normal colours.
ROUTINE(confirm_blink_choice) {
    const u32 a = R[26] ? 1 : 0;
    const Addr obj = answer_object(a);
    if (!obj) return;
    ObjectRecord& o = obj_record(obj);
    if (o.spare < BLINK_CALLS) {
        ++o.spare;
        return;
    }
    o.spare = 0;
    o.palette = colours(a, o.palette != colours(a, true));
}

// r25 counts the steps; r25 and r26 wait on the process stack.
STRETCH(confirm_flash_step) {
    const u32 a = R[26] ? 1 : 0;
    if (R[25] == FLASH_STEPS) {
        R[26] = ps_pop();
        R[25] = ps_pop();
        return proc_return();
    }
    if (const Addr obj = answer_object(a))
        obj_record(obj).palette = mem_u32(table_record((a ? flash_lower : flash_upper).name(), R[25])) + 2;
    ++R[25];
    return proc_sleep(1, confirm_flash_step);
}
STRETCH(confirm_flash_choice) {
    ps_push(R[25]);
    ps_push(R[26]);
    R[25] = 0;
    return jump(confirm_flash_step);
}
