/*
 * Passes an object ID to obj_delete_id through r0.
 */
#include "frontend/records/record_objects.h"

#include "runtime/registers.h"
#include "runtime/scheduler.h"

void delete_objects_with_id(u32 id) {
    R[0] = id;
    obj_delete_id();
}


