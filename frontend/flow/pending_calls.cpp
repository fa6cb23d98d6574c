/*
 * Checks that a name is registered as the right kind of code before using it, so a call to an
 * absent routine, process or screen yields false, 0 or a direct jump to the continuation.
 */
#include "frontend/flow/pending_calls.h"

#include "runtime/registers.h"

bool code_built(const char* name, CodeKind kind) { return code_known(code_ref(name), kind); }

bool call_if_built(const char* routine) {
    if (!code_built(routine, CodeKind::Routine)) return false;
    call_routine(code_ref(routine));
    return true;
}

Addr spawn_if_built(u32 id, const char* entry) {
    if (!code_built(entry, CodeKind::Stretch)) return 0;
    R[1] = id;
    R[11] = code_ref(entry);
    proc_create();
    return R[0];
}

Flow call_if_built(const char* subroutine, StretchFn continuation) {
    if (!code_built(subroutine, CodeKind::Stretch)) return jump(continuation);
    return call_ref(code_ref(subroutine), ref_of(continuation));
}
