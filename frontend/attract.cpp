// The start buttons in the form the game has until buying in is built:
// a Buy-In press is noticed and ends at once.
#include "runtime/scheduler.h"

STRETCH(start_button_p1) { return proc_kill_self(); }
STRETCH(start_button_p2) { return proc_kill_self(); }
STRETCH(start_button_p3) { return proc_kill_self(); }
STRETCH(start_button_p4) { return proc_kill_self(); }
