// Made by a build in out/debug: its folders are not the source tree's.
#include "frontend/flow/flow.h"
