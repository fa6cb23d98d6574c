#include "game/fx/fx_objects.h"

#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"

namespace {
// The registers these helpers pass through, restored when they are done.
struct KeptRegisters {
    RegisterFile saved = R;
    ~KeptRegisters() { R = saved; }
};
}  // namespace

Addr create_object(const ObjectSpec& s) {
    if (!object_free_list) return 0;
    KeptRegisters kept;
    R[0] = static_cast<u32>(s.x);
    R[1] = static_cast<u32>(s.y);
    R[2] = s.image;
    R[3] = static_cast<u32>(s.depth);
    R[4] = s.palette;
    R[5] = s.flags;
    R[7] = s.id;
    R[9] = static_cast<u32>(s.vx);
    R[11] = static_cast<u32>(s.vy);
    if (s.palette) obj_create_pal();
    else obj_create();
    return R[0];
}

Addr spawn_process(u32 id, StretchFn entry, u32 r13, u32 r15, u32 r25, u32 r26) {
    KeptRegisters kept;
    if (R[28] == 0) R[28] = process_list_head();
    R[13] = r13;
    R[15] = r15;
    R[25] = r25;
    R[26] = r26;
    return proc_spawn(id, entry);
}

bool object_alive(Addr obj, u32 id) {
    if (!obj) return false;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (o == obj) return obj_widen_id(obj_record(o).id) == obj_widen_id(id);
    return false;
}

bool process_alive(Addr rec, u32 id, std::initializer_list<StretchFn> at) {
    if (!rec) return false;
    for (Addr r = process_list; r; r = proc_record(r).link) {
        if (r != rec) continue;
        const ProcessRecord& p = proc_record(r);
        if (proc_widen_id(p.id) != proc_widen_id(id)) return false;
        if (at.size() == 0) return true;
        for (StretchFn f : at)
            if (p.resume == ref_of(f)) return true;
        return false;
    }
    return false;
}

void set_object_image(Addr obj, Addr header) {
    KeptRegisters kept;
    R[13] = obj;
    R[0] = header;
    R[1] = obj_record(obj).draw_control & 0x3F;
    obj_set_image();
}

void delete_object(Addr obj) {
    if (!obj) return;
    KeptRegisters kept;
    R[0] = obj;
    obj_delete();
}

void delete_objects_of(u32 id) {
    KeptRegisters kept;
    R[0] = id;
    obj_delete_class();
}

void kill_processes_of(u32 id) {
    KeptRegisters kept;
    R[0] = id;
    proc_kill_class();
}

u32 random_mask(u32 mask) { return mask & (rand_advance() >> 8); }

bool random_coin() {
    rand_step();
    return random_word & 1;
}
