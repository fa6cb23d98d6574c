#include "game/rules/hud.h"

#include "content/table_image.h"
#include "game/court_state.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace hud {

namespace {
// Saves the registers the object and process routines change.
struct Kept {
    u32 r[12];
    Kept() {
        for (int i = 0; i < 12; ++i) r[i] = R[i < 8 ? i : 9 + 2 * (i - 8)];  // r0-r7, r9, r11, r13, r15
    }
    ~Kept() {
        for (int i = 0; i < 12; ++i) R[i < 8 ? i : 9 + 2 * (i - 8)] = r[i];
    }
};
}  // namespace

Addr entry(const char* table, u32 n) { return mem_u32(table_record(table, n)); }

Addr create(Addr image, s32 x, s32 y, s32 depth, u32 id, Addr palette) {
    Kept kept;
    R[0] = static_cast<u32>(fx_make(x));
    R[1] = static_cast<u32>(fx_make(y));
    R[2] = image;
    R[3] = static_cast<u32>(depth);
    R[4] = palette;
    R[5] = FLAGS;
    R[7] = id;
    R[9] = R[11] = 0;
    if (palette) obj_create_pal();
    else obj_create();
    return R[0];
}

void set_image(Addr obj, Addr image) {
    Kept kept;
    R[13] = obj;
    R[0] = image;
    R[1] = obj_record(obj).draw_control;
    obj_set_image();
}

void move_to_x(Addr obj, s32 x) {
    ObjectRecord& o = obj_record(obj);
    const s16 ax = mem_cref<ImageHeaderNoPalette>(o.image).anchor_x;
    o.x = fx_make(x - ax, fx_frac(o.x));
}

bool in_list(Addr obj) {
    if (!obj) return false;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (o == obj) return true;
    return false;
}

void delete_class(u32 id) {
    Kept kept;
    R[0] = id;
    obj_delete_class();
}

void kill_class(u32 id) {
    Kept kept;
    R[0] = id;
    proc_kill_class();
}

bool process_of_class(u32 id) {
    Kept kept;
    R[0] = id;
    R[1] = 0xFFFFFFFFu;
    proc_find_class();
    return R[0] != 0;
}

Addr spawn(u32 id, CodeRef entry) {
    const u32 r4 = R[4];
    R[1] = id;
    R[11] = entry;
    proc_create();
    R[4] = r4;
    return R[0];
}

bool listed(Addr rec) {
    if (!rec) return false;
    for (Addr r = process_list; r; r = proc_record(r).link)
        if (r == rec) return true;
    return false;
}

bool process_still(Addr rec, u32 id, std::initializer_list<CodeRef> resumes) {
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
        R[reg] = status_panels + STATUS_BAR_RECORD_SIZE * p;
        call_routine(routine);
    }
    R[reg] = kept;
}

}  // namespace hud
