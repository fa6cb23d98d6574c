// The name and PIN entry's grids and labels, the option codes and the code
// watchers' combinations.
#pragma once
#include "tools/contentgen/gen.h"

void build_entry_tables(Gen& g);
