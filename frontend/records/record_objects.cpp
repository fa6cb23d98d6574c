#include "frontend/records/record_objects.h"

#include "runtime/registers.h"
#include "runtime/scheduler.h"

void delete_objects_with_id(u32 id) {
    R[0] = id;
    obj_delete_id();
}

Addr spawn_process(u32 id, CodeRef entry, u32 r13, u32 r15, u32 r25, u32 r26) {
    const u32 kept[4] = {R[13], R[15], R[25], R[26]};
    R[13] = r13;
    R[15] = r15;
    R[25] = r25;
    R[26] = r26;
    R[1] = id;
    R[11] = entry;
    proc_create();
    const Addr rec = R[0];
    R[13] = kept[0];
    R[15] = kept[1];
    R[25] = kept[2];
    R[26] = kept[3];
    return rec;
}
