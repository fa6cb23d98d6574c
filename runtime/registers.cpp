/*
 * Binds R by name to storage supplied by persistent_var, which holds the register contents.
 */
#include "runtime/registers.h"

#include "runtime/memory.h"

RegisterFile& R = persistent_var<RegisterFile>("register_file");
