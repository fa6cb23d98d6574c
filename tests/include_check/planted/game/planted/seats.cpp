// A folder named planted is checked like any other: only the checks' own
// fixtures are left out.
#include "frontend/attract/pages.h"
