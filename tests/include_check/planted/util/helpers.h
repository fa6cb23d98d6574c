// A folder of headers that the order of use does not list: it needs no
// CMakeLists.txt to be included from anywhere.
#pragma once
#include "frontend/flow/flow_state.h"
