/*
 * Helpers that wrap the register-based object and process calls as plain functions, saving and
 * restoring registers around them so that callers keep theirs. The list walks compare addresses
 * without reading the record asked about, so a pointer kept from earlier can be tested before use.
 */
#include "game/rules/hud.h"

#include "content/table_image.h"
#include "game/court_state.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace hud {

Addr entry(const char* table, u32 n) { return mem_u32(table_record(table, n)); }

void set_image(Addr obj, Addr image) {
    if (!obj) return;
    const KeptRegisters kept;
    R[13] = obj;
    R[0] = image;
    R[1] = obj_record(obj).draw_control;
    obj_set_image();
}

void move_to_x(Addr obj, s32 x) {
    if (!obj) return;
    ObjectRecord& o = obj_record(obj);
    const s16 ax = mem_cref<ImageHeaderNoPalette>(o.image).anchor_x;
    // The image's anchor offset is taken off: x 164 with an anchor of 5 puts the object at 159.
    // The fraction of the old x is kept.
    o.x = fx_make(x - ax, fx_frac(o.x));
}

bool in_list(Addr obj) {
    if (!obj) return false;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (o == obj) return true;
    return false;
}

void delete_class(u32 id) {
    const KeptRegisters kept;
    R[0] = id;
    obj_delete_class();
}

void kill_class(u32 id) {
    const KeptRegisters kept;
    R[0] = id;
    proc_kill_class();
}

bool process_of_class(u32 id) {
    const KeptRegisters kept;
    R[0] = id;
    R[1] = 0xFFFFFFFFu;
    proc_find_class();
    return R[0] != 0;
}

bool listed(Addr rec) {
    if (!rec) return false;
    for (Addr r = process_list; r; r = proc_record(r).link)
        if (r == rec) return true;
    return false;
}

bool process_still(Addr rec, u32 id, std::initializer_list<CodeRef> resumes) {
    // Must come first, as the record is read only once it is known to be listed.
    if (!listed(rec)) return false;
    const ProcessRecord& p = proc_record(rec);
    if (proc_widen_id(p.id) != proc_widen_id(id)) return false;
    if (resumes.size() == 0) return true;
    for (CodeRef c : resumes)
        if (p.resume == c) return true;
    return false;
}

void for_each_panel(CodeRef routine, int reg) {
    const u32 kept = R[reg];
    for (u32 p = 0; p < 4; ++p) {
        // Set afresh for each panel, so the routine may change the register; the caller's value
        // returns after the loop.
        R[reg] = status_panels + STATUS_BAR_RECORD_SIZE * p;
        call_routine(routine);
    }
    R[reg] = kept;
}

}  // namespace hud
