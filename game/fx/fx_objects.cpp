/*
 * Checks whether a stored address still names the same live object or process by walking the
 * runtime's linked lists, and wraps runtime calls that take their arguments in registers. Both
 * checks compare addresses first and read just listed records, so a stale address is not followed.
 */
#include "game/fx/fx_objects.h"

#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"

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
        // The record was found but now carries another ID, so the slot has been reused; searching
        // further could not help.
        if (proc_widen_id(p.id) != proc_widen_id(id)) return false;
        if (at.size() == 0) return true;
        for (StretchFn f : at)
            if (p.resume == ref_of(f)) return true;
        return false;
    }
    return false;
}

void set_object_image(Addr obj, Addr header) {
    const KeptRegisters kept;
    R[13] = obj;
    R[0] = header;
    R[1] = obj_record(obj).draw_control & 0x3F;
    obj_set_image();
}

void delete_object(Addr obj) {
    if (!obj) return;
    const KeptRegisters kept;
    R[0] = obj;
    obj_delete();
}

void delete_objects_of(u32 id) {
    const KeptRegisters kept;
    R[0] = id;
    obj_delete_class();
}

void kill_processes_of(u32 id) {
    const KeptRegisters kept;
    R[0] = id;
    proc_kill_class();
}

// The result stays within the mask's bits: a mask of 7 gives 0 to 7.
u32 random_mask(u32 mask) { return mask & (rand_advance() >> 8); }

bool random_coin() {
    rand_step();
    return random_word & 1;
}
