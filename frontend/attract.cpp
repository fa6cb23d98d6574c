// The root process in the form the game has until the attract sequence
// is built: the title page, shown for ever, in the attract phase so that
// a Buy-In starts a game.
#include "content/table_image.h"
#include "runtime/game_globals.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "runtime/screen_layout.h"

namespace {
const TableName title_layout("TitleLayout");
}

STRETCH(attract_title_wait) { return proc_sleep(0x7FFF, attract_title_wait); }

STRETCH(attract_loop_process) {
    game_phase = 1;
    screen_layout = title_layout.addr();
    screen_layout_build();
    return jump(attract_title_wait);
}
