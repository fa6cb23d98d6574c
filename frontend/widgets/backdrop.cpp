/*
 * Draws the title strip in a chosen colour scheme, moves objects in and out of view through one
 * bit of their y, and gives the running process the attract root's ID.
 */
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/widgets/widgets.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName schemes("BackdropSchemeList");
const TableName strip_image("TitleStripImage");

#pragma pack(push, 1)
struct BackdropScheme {
    u32 palette;
    s32 y, x;  // 16.16
    u32 unused;
};
#pragma pack(pop)
static_assert(sizeof(BackdropScheme) == 16);

constexpr s32 TITLE_STRIP_DEPTH = 10;
constexpr u32 STRIP_FLAGS = CreationFlags::PALETTE, STRIP_ID = 0x90E;

}  // namespace

ROUTINE(frontend_backdrop) {
    const BackdropScheme& s = mem_cref<BackdropScheme>(table_record(schemes.name(), R[0]));
    make_object(mem_u32(strip_image.addr()), fx_int(s.x), fx_int(s.y), TITLE_STRIP_DEPTH, STRIP_FLAGS, STRIP_ID, s.palette);
}

ROUTINE(hide_object) {
    ObjectRecord& o = obj_record(R[13]);
    // Setting the bit, not adding 1024, makes repeated hiding harmless: y 166 becomes 1190 and
    // stays there, and show_object brings back 166.
    fx_set_int(o.y, fx_int(o.y) | HIDDEN_BIT);
}
ROUTINE(show_object) {
    ObjectRecord& o = obj_record(R[13]);
    fx_set_int(o.y, fx_int(o.y) & ~HIDDEN_BIT);
}

STRETCH(pregame_set_root_id) {
    stub_empty_a();
    R[25] = 1;
    proc_record(R[28]).id = ATTRACT_ROOT_ID;
    R[0] = ATTRACT_ROOT_ID;
    return proc_return();
}
