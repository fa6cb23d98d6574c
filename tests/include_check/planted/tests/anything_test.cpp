// Tests may include anything but SDL.
#include "frontend/flow/flow.h"
#include "launcher/launcher.h"
#include "tools/contentgen/gen.h"
