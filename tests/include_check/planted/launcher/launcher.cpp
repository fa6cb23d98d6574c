#include "platform/programs.h"
#include "codec/lz.h"
