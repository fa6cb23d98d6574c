// The root process and the start buttons, in the form the game has until
// the attract sequence and buying in are built: the title page, shown for
// ever, and start buttons that end at once.
#include "content/table_image.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "runtime/screen_layout.h"

namespace {
const TableName title_layout("TitleLayout");
}

STRETCH(attract_title_wait) { return proc_sleep(0x7FFF, attract_title_wait); }

STRETCH(attract_loop_process) {
    screen_layout = title_layout.addr();
    screen_layout_build();
    return jump(attract_title_wait);
}

STRETCH(start_button_p1) { return proc_kill_self(); }
STRETCH(start_button_p2) { return proc_kill_self(); }
STRETCH(start_button_p3) { return proc_kill_self(); }
STRETCH(start_button_p4) { return proc_kill_self(); }
