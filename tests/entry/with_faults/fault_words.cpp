// Linked into a copy of the game program for the start-up, save and
// player-files tests: faults a file system or the machine can bring, and
// the menu's Restart, chosen by the words of SKYBRAWL_TEST_FAULTS, a list
// separated by blanks (this copy only reads it).
//   no-hard-links       every hard link is refused, as on a file system
//                       without them
//   kill-when-kept      the program is killed as soon as a kept name
//                       ("NAME.bad", "NAME.bad1"...) has been given or
//                       removed
//   restart             the menu's Restart is chosen as the game ends
//   restart-runs-out    the same, and memory runs out as the restart loads
//                       the records
//   modes-refused       every display mode is refused: SDL will not go full
//                       screen, and the window is not among the game's modes
//   stop-at-window-close  the program stops itself (SIGSTOP) as it lets go
//                       of a window, for a test to stop the display then
//   signal-at-show      the program sends itself SIGTERM as it shows its
//                       window
//   held-when-signalled once a termination signal came, a look at SDL's
//                       events never comes back, as on a machine that
//                       gives the main thread no more time
//   slow-save           a save of the records and the settings takes as
//                       long as the watchdog's end after an end's start, as
//                       on a starved disk, and each file saved is a line in
//                       "saves" in the current folder
//   no-pidfd            pidfd_open is refused (ENOSYS), as by an older
//                       kernel or a sandbox
//   sigchld-ignored     SIGCHLD ignored from the start, as a parent that
//                       ignores it leaves it
// The calls are the C library's and SDL's own, found past this program's.
#include <dlfcn.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "platform/end_times.h"
#include "platform/platform.h"
#include "shell/display.h"
#include "shell/session_state.h"
#include "tests/entry/with_faults/fault_hooks.h"

namespace {

bool is_kept_name(const char* path) {
    std::string_view p(path);
    const std::size_t bad = p.rfind(".bad");
    if (bad == std::string_view::npos) return false;
    for (char c : p.substr(bad + 4))
        if (c < '0' || c > '9') return false;
    return true;
}

bool ends_with(const char* path, std::string_view tail) {
    const std::string_view p(path);
    return p.size() >= tail.size() && p.substr(p.size() - tail.size()) == tail;
}

void kill_if_kept(const char* name) {
    if (is_kept_name(name) && fault("kill-when-kept")) ::raise(SIGKILL);
}

const bool restart_runs_out = fault("restart-runs-out");

// Armed by the restart's save of the records; its load reads the folder
// first.
bool records_saved_for_restart = false;

// The menu opens on the first pass of the main loop and waits there; the
// request to end the game leaves it with Restart chosen.
[[maybe_unused]] const bool restart_chosen = [] {
    if (!fault("restart") && !restart_runs_out) return false;
    restart_requested = 1;
    menu_requested = 1;
    return true;
}();

const bool modes_refused = fault("modes-refused");

const bool slow_save = fault("slow-save");

// Each of the two files saved takes half the time.
void save_slowly(const char* to) {
    const bool saved_file = ends_with(to, "/RECORD.bin") || ends_with(to, "/config.cfg");
    if (!slow_save || !saved_file) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kWatchdogEndsByMs / 2));
    const std::string_view name = std::string_view(to).substr(std::string_view(to).rfind('/') + 1);
    const int saves = ::open("saves", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    [[maybe_unused]] const ssize_t said = ::write(saves, (std::string(name) + "\n").c_str(), name.size() + 1);
    ::close(saves);
}

// Before the program's own code starts, as its parent or the system would
// leave it.
[[maybe_unused]] const bool sigchld_ignored = fault("sigchld-ignored") && ::signal(SIGCHLD, SIG_IGN) != SIG_ERR;
[[maybe_unused]] const bool pidfds_refused = [] {
    if (!fault("no-pidfd")) return false;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}();

// The game's modes in their number, each a full-screen one: a window can
// always be had, so with full screen refused alone Alt+Enter would come back
// to it; with these it finds no mode to go to.
constexpr DisplayMode full_screen_modes[] = {4, 4, 6, 7, -1};
static_assert(std::size(full_screen_modes) == std::size(DisplayModeList));

}  // namespace

// SDL's, which this program links dynamically; its own types stay in SDL.
struct SDL_Window;
extern "C" int SDL_SetError(const char* format, ...);

extern "C" {

// After the settings have set the game's modes, before any is set.
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags) {
    if (modes_refused) display_mode_list = full_screen_modes;
    using Create = SDL_Window* (*)(const char*, int, int, int, int, uint32_t);
    return next_definition<Create>("SDL_CreateWindow")(title, x, y, w, h, flags);
}

int SDL_SetWindowFullscreen(SDL_Window* window, uint32_t flags) {
    if (modes_refused && flags != 0) return SDL_SetError("full screen refused (modes-refused)");
    return next_definition<int (*)(SDL_Window*, uint32_t)>("SDL_SetWindowFullscreen")(window, flags);
}

void SDL_ShowWindow(SDL_Window* window) {
    if (fault("signal-at-show")) ::raise(SIGTERM);
    next_definition<void (*)(SDL_Window*)>("SDL_ShowWindow")(window);
}

union SDL_Event;
int SDL_PollEvent(SDL_Event* event) {
    if (platform_termination_signal() != 0 && fault("held-when-signalled"))
        for (;;) ::pause();
    return next_definition<int (*)(SDL_Event*)>("SDL_PollEvent")(event);
}

void SDL_DestroyWindow(SDL_Window* window) {
    if (fault("stop-at-window-close")) ::raise(SIGSTOP);
    next_definition<void (*)(SDL_Window*)>("SDL_DestroyWindow")(window);
}

int link(const char* from, const char* to) noexcept {
    if (fault("no-hard-links")) {
        errno = EPERM;
        return -1;
    }
    const int r = next_definition<int (*)(const char*, const char*)>("link")(from, to);
    if (r == 0) kill_if_kept(to);
    return r;
}

int rename(const char* from, const char* to) noexcept {
    save_slowly(to);
    const int r = next_definition<int (*)(const char*, const char*)>("rename")(from, to);
    if (r == 0) kill_if_kept(to);
    if (r == 0 && restart_runs_out && ends_with(to, "/RECORD.bin")) records_saved_for_restart = true;
    return r;
}

int unlink(const char* path) noexcept {
    const int r = next_definition<int (*)(const char*)>("unlink")(path);
    if (r == 0) kill_if_kept(path);
    return r;
}

DIR* fdopendir(int fd) {
    if (records_saved_for_restart) {
        records_saved_for_restart = false;
        throw std::bad_alloc();
    }
    return next_definition<DIR* (*)(int)>("fdopendir")(fd);
}

}  // extern "C"
