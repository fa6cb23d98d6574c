// Linked into a copy of the game program for the start-up test: code that
// asks for a routine by a name nothing registers, as a rename elsewhere
// would leave it. The start-up check must refuse the program, naming it.
#include "runtime/coderef.h"

void call_the_renamed_routine() { call_routine("routine_renamed_away"_routine); }
