// Xlib's headers define macros (None, Bool, Status...) that must not reach
// the backend's other files, so this file is compiled on its own.
#include "platform/sdl/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

namespace {
enum LossState { WATCHING, LOST, TAKEN };
// Set inside Xlib's calls on the main thread; atomics keep a stray call from
// another thread harmless.
std::atomic<int> loss_state{WATCHING};
std::atomic<bool> connection_lost{false};
std::atomic<unsigned long> watched_window{0};
std::atomic<Display*> watched_display{nullptr};
XErrorHandler earlier_error_handler = nullptr;
XIOErrorHandler earlier_io_handler = nullptr;

void note_loss() {
    int expected = WATCHING;
    loss_state.compare_exchange_strong(expected, LOST);
}

// Requests on the window after it was destroyed fail until the game has
// closed it; any other error goes on to SDL's handler as before.
int on_x_error(Display* display, XErrorEvent* e) {
    const unsigned long w = watched_window.load();
    if (w != 0 && e->resourceid == w && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        note_loss();
        return 0;
    }
    return earlier_error_handler ? earlier_error_handler(display, e) : 0;
}

// Xlib calls this one after on_connection_lost and exits unless it returns;
// once it has, every call on the dead connection returns at once, so the
// game's own close (and the save in it) runs as for a closed window.
void on_connection_lost_exit(Display*, void*) {
    connection_lost = true;
    note_loss();
}

// In place of Xlib's line about the window's connection: the backend says
// what follows. SDL's other connection (it wakes itself through it) ends the
// program as before.
int on_connection_lost(Display* display) {
    if (display == watched_display.load() || !earlier_io_handler) return 0;
    return earlier_io_handler(display);
}
}  // namespace

void x11_watch_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched_window = info.info.x11.window;
    watched_display = info.info.x11.display;
    loss_state = WATCHING;
    connection_lost = false;
    // SDL sets its handler when its video starts (and puts Xlib's back when
    // it ends), so this one goes in after it, each time.
    const XErrorHandler before = XSetErrorHandler(on_x_error);
    if (before != on_x_error) earlier_error_handler = before;
    const XIOErrorHandler io_before = XSetIOErrorHandler(on_connection_lost);
    if (io_before != on_connection_lost) earlier_io_handler = io_before;
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost_exit, nullptr);
}

bool x11_take_window_lost() {
    int expected = LOST;
    return loss_state.compare_exchange_strong(expected, TAKEN);
}

bool x11_connection_lost() { return connection_lost; }
