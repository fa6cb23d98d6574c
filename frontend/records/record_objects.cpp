#include "frontend/records/record_objects.h"

#include "runtime/registers.h"
#include "runtime/scheduler.h"

void delete_objects_with_id(u32 id) {
    R[0] = id;
    obj_delete_id();
}

Addr create_picture(Addr image, s32 x, s32 y, u32 depth, u32 id) {
    const u32 kept13 = R[13];
    R[0] = static_cast<u32>(fx_make(x));
    R[1] = static_cast<u32>(fx_make(y));
    R[2] = image;
    R[3] = depth;
    R[5] = 0xA002;
    R[7] = id;
    R[9] = R[11] = 0;
    obj_create();
    const Addr obj = R[13];
    R[13] = kept13;
    return obj;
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
