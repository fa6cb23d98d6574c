#include "platform/files.h"
#include "runtime/memory.h"
