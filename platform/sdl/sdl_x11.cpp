// Xlib's headers define macros (None, Bool, Status...) that must not reach
// the backend's other files, so this file is compiled on its own.
#include "platform/sdl/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xutil.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/end_state.h"
#include "platform/message_text.h"
#include "platform/sdl/sdl_held_calls.h"

namespace {
enum LossState { WATCHING, LOST, TAKEN };
// Set inside Xlib's calls on the main thread; the lock keeps a stray call
// from another thread harmless. A slot is used again once its window is
// unwatched; there are as many as windows watched at once, so none is left
// out. Never held across a call into Xlib, whose handlers take it.
struct WatchedWindow {
    SDL_Window* window = nullptr;
    unsigned long x_window = 0;
    int state = WATCHING;
    bool game = false;
};
std::deque<WatchedWindow> watched;
std::recursive_mutex watched_lock;
std::atomic<bool> loss_seen{false};
std::atomic<bool> display_lost{false};
std::atomic<bool> game_window_lost{false};
std::atomic<Display*> watched_display{nullptr};
// GLX's first error code on that display, -1 without GLX.
std::atomic<int> glx_errors{-1};
XErrorHandler earlier_error_handler = nullptr;
XIOErrorHandler earlier_io_handler = nullptr;
// The watched windows' display as Xlib named it, for a connection of one's own.
std::mutex display_name_lock;
std::string display_name;

// With watched_lock held.
WatchedWindow* slot_of(SDL_Window* window) {
    for (WatchedWindow& w : watched)
        if (w.window == window) return &w;
    return nullptr;
}

// With watched_lock held.
void note_loss(WatchedWindow& w) {
    if (w.state == WATCHING) w.state = LOST;
    if (w.game) game_window_lost = true;
    loss_seen = true;
}

// The error says that the window it names is not there: the core's, or
// GLX's for a window drawn with GL (GLXBadDrawable, 2 in its protocol).
bool names_a_missing_window(const XErrorEvent& e) {
    const int glx = glx_errors;
    return e.error_code == BadWindow || e.error_code == BadDrawable || (glx >= 0 && e.error_code == glx + 2);
}

// Requests on a watched window after it was destroyed fail until the
// program has closed it. So does much else: what SDL still does with what
// it made for the window (a GC made on it), or with what a failed request
// left unset (the parent a failed query should have told), and what its
// other connection sent the window. Once a window went away every error is
// one of these, and the program is ending; before that any other error goes
// on to SDL's handler as before.
int on_x_error(Display* display, XErrorEvent* e) {
    bool named = false;
    if (names_a_missing_window(*e)) {
        std::lock_guard lock(watched_lock);
        for (WatchedWindow& w : watched) {
            if (w.x_window != 0 && w.x_window == e->resourceid) {
                note_loss(w);
                named = true;
            }
        }
    }
    if (named || loss_seen) return 0;
    return earlier_error_handler ? earlier_error_handler(display, e) : 0;
}

// SDL passes over a window's DestroyNotify. A window destroyed from outside
// that nothing asks the server about any more (a dialog unmapped before, so
// not drawn again) is seen through it.
int on_event(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT || e->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = e->syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return 0;
    std::lock_guard lock(watched_lock);
    for (WatchedWindow& w : watched)
        if (w.x_window != 0 && w.x_window == x.xdestroywindow.window) note_loss(w);
    return 0;
}

// Xlib calls this one after on_connection_lost and exits unless it returns;
// once it has, every call on the dead connection returns at once, so the
// program's own close (and the save in it) runs as for a closed window.
void on_connection_lost_exit(Display*, void*) {
    {
        std::lock_guard lock(watched_lock);
        for (WatchedWindow& w : watched)
            if (w.window) note_loss(w);
    }
    loss_seen = true;
    display_lost = true;
    held_call_park_on_loss();
}

// In place of Xlib's line about the windows' connection: the backend says
// what follows. SDL's other connection (it wakes itself through it) ends the
// program as before.
int on_connection_lost(Display* display) {
    if (display == watched_display.load() || !earlier_io_handler) return 0;
    return earlier_io_handler(display);
}
}  // namespace

void x11_watch_window(SDL_Window* window, bool the_games) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    {
        std::lock_guard lock(watched_lock);
        WatchedWindow* slot = slot_of(window);
        if (!slot) slot = slot_of(nullptr);
        if (!slot) slot = &watched.emplace_back();
        *slot = {window, info.info.x11.window, WATCHING, the_games};
    }
    {
        std::lock_guard lock(display_name_lock);
        display_name = DisplayString(info.info.x11.display);
    }
    if (watched_display.exchange(info.info.x11.display) != info.info.x11.display) {
        int opcode = 0, first_event = 0, first_error = -1;
        const bool glx = XQueryExtension(info.info.x11.display, "GLX", &opcode, &first_event, &first_error);
        glx_errors = glx ? first_error : -1;
    }
    // SDL sets its handler when its video starts (and puts Xlib's back when
    // it ends), so this one goes in after it, each time.
    const XErrorHandler before = XSetErrorHandler(on_x_error);
    if (before != on_x_error) earlier_error_handler = before;
    const XIOErrorHandler io_before = XSetIOErrorHandler(on_connection_lost);
    if (io_before != on_connection_lost) earlier_io_handler = io_before;
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost_exit, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_DelEventWatch(on_event, nullptr);
    SDL_AddEventWatch(on_event, nullptr);
}

void x11_unwatch_window(SDL_Window* window) {
    std::lock_guard lock(watched_lock);
    if (WatchedWindow* slot = window ? slot_of(window) : nullptr) *slot = {};
}

bool x11_take_window_lost(SDL_Window* window) {
    std::lock_guard lock(watched_lock);
    WatchedWindow* slot = window ? slot_of(window) : nullptr;
    if (!slot || slot->state != LOST) return false;
    slot->state = TAKEN;
    return true;
}

bool x11_window_lost(SDL_Window* window) {
    std::lock_guard lock(watched_lock);
    const WatchedWindow* slot = window ? slot_of(window) : nullptr;
    return slot && slot->state != WATCHING;
}

bool x11_loss_seen() { return loss_seen; }

void x11_forget_display() {
    std::lock_guard lock(watched_lock);
    watched.clear();
    watched_display = nullptr;
    glx_errors = -1;
}

bool x11_display_lost() { return display_lost; }

bool x11_game_lost() { return display_lost || game_window_lost; }

bool x11_display_answers() {
    if (display_lost) return false;
    if (Display* display = watched_display) XSync(display, False);
    return !display_lost;
}

X11Display x11_display_check() {
    const char* name = std::getenv("DISPLAY");
    const std::string shown = "the X display \"" + shown_text(name ? name : "") + "\"";
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {false, name && *name ? shown + " does not open" : "DISPLAY names no X display"};
    // SDL draws windows only in true colour of 15 bits or more, at the
    // depth of the screen.
    bool usable = false;
    for (int screen = 0; screen < ScreenCount(display) && !usable; ++screen) {
        XVisualInfo info;
        const int depth = DefaultDepth(display, screen);
        usable = depth >= 15 && (XMatchVisualInfo(display, screen, depth, TrueColor, &info) ||
                                 XMatchVisualInfo(display, screen, depth, DirectColor, &info));
    }
    const int depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    if (usable) return {true, ""};
    return {true, shown + " has " + std::to_string(depth) + "-bit colour; windows need true colour of 15 bits or more"};
}

namespace {
// A socket connected to the X display `name` ([host]:number[.screen]), not
// blocking; -1 when none could be begun. The connection may still be
// under way (a server stopped with a full backlog).
int x11_socket(const std::string& name) {
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) return -1;
    const std::string host = name.substr(0, colon);
    const int number = std::atoi(name.c_str() + colon + 1);
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // The abstract name first, as Xlib tries it, then the file's.
        for (const bool abstract : {true, false}) {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const size_t at = abstract ? 1 : 0;
            if (path.size() + at >= sizeof a.sun_path) return -1;
            std::memcpy(a.sun_path + at, path.data(), path.size());
            const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size() + (abstract ? 0 : 1));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) return -1;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), len) == 0 || errno == EAGAIN || errno == EINPROGRESS)
                return fd;
            ::close(fd);
        }
        return -1;
    }
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (::getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// Waits for `events` on fd until `deadline` (ms of end_clock_ms). The fd is
// looked at once however late this thread comes to it: what came by then
// counts.
bool wait_on(int fd, short events, int64_t deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(deadline - end_clock_ms(), 0)));
        if (n > 0) return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR) return false;
    }
}
}  // namespace

bool x11_display_answers_apart(int timeout_ms) {
    std::string name;
    {
        std::lock_guard lock(display_name_lock);
        name = display_name;
    }
    // Before a window is watched (as the first is made), the display SDL opens.
    if (const char* named = std::getenv("DISPLAY"); name.empty() && named) name = named;
    const int64_t deadline = end_clock_ms() + timeout_ms;
    const int fd = name.empty() ? -1 : x11_socket(name);
    if (fd < 0) return false;
    // The connection's opening, little-endian, protocol 11.0, no
    // authorisation: any answer (a refusal too) is the server answering.
    const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    char reply = 0;
    const bool answers = wait_on(fd, POLLOUT, deadline) &&
                         ::send(fd, opening, sizeof opening, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof opening) &&
                         wait_on(fd, POLLIN, deadline) && ::recv(fd, &reply, 1, 0) == 1;
    ::close(fd);
    return answers;
}
