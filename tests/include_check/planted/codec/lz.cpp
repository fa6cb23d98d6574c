#include "codec/lz.h"
#include "platform/files.h"
