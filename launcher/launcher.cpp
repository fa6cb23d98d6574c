#include "launcher/launcher.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/end_times.h"
#include "platform/message_text.h"
#include "platform/programs.h"

WindowId launcher_window = 0;
uint32_t launcher_timer = 0;
bool launcher_quit_seen = false;
int32_t launcher_exit_code = 0;

namespace {
constexpr const char* kCaption = "Skybrawl Install";
std::string launcher_folder;

intptr_t launcher_window_proc(const Message& m) {
    switch (m.kind) {
    case Msg::close:
        if (launcher_timer) platform().kill_timer(m.window, launcher_timer);
        launcher_timer = 0;
        launcher_window = 0;
        platform().destroy_window(m.window);
        return 0;
    case Msg::destroy:
        platform().post_quit(0);
        return platform().default_proc(m);
    case Msg::timer: return 0;
    default: return platform().default_proc(m);
    }
}

// The main window never shows: it holds the timer that wakes the message
// loops four times a second and ends the program's message loop when it goes.
bool launcher_create_window() {
    launcher_window = platform().create_message_window(launcher_window_proc);
    if (launcher_window == 0) return false;
    if (platform().set_timer(launcher_window, 1, 250)) launcher_timer = 1;
    return true;
}

void launcher_pump_messages() {
    if (launcher_quit_seen) return;
    Message m;
    while (platform().peek_message(m, true)) {
        if (m.kind == Msg::quit) {
            launcher_quit_seen = true;
            launcher_exit_code = static_cast<int32_t>(m.param);
            return;
        }
        platform().dispatch(m);
    }
}

void launcher_dialog_proc(const DialogMessage& m) {
    if (m.kind == DlgMsg::command) platform().end_dialog(m.control);
    else if (m.kind == DlgMsg::enter_idle) platform().wait_message();
}

// Starts a program of the launcher's folder in `folder`; a failure is told
// in a message box naming the program.
ProgramId launcher_start(const std::filesystem::path& folder, const char* name) {
    const std::string path = (folder / name).string();
    ProgramId id = program_start(path, {}, folder.string());
    if (id == 0) {
        const std::string why = std::strerror(errno);
        std::string text = "Skybrawl Install cannot start\n" + shown_text(path) + "\n(" + why + ").";
        platform().message_box(text, kCaption, MsgBoxButtons::ok);
    }
    return id;
}

// Asked to end by a signal while a program it started runs: that program is
// asked to end the same way, and the launcher ends after it, or after the
// time a program of the game's has to end, without it: a set-up that
// ignores the signal does not hold it for good.
void launcher_end_with(ProgramId id, int signal) {
    constexpr int kWaitSeconds = kEndWithinMs / 1000;
    static_assert(kWaitSeconds * 1000 == kEndWithinMs);
    const char* name = sigabbrev_np(signal);
    std::fprintf(stderr, "Skybrawl Install: ended by SIG%s; the set-up it started is sent SIG%s too, and waited for.\n",
                 name, name);
    ::kill(id, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
    while (program_exit_code(id) == kStillActive) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "Skybrawl Install: the set-up has not ended %d s after SIG%s; ending without it.\n",
                         kWaitSeconds, name);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// False when the dialog could not be shown at all (no display), or its
// window or display went away.
bool launcher_run_dialog() {
    const std::filesystem::path folder = launcher_folder;
    for (;;) {
        switch (platform().dialog_box(launcher_dialog_101, launcher_dialog_proc)) {
        case kDialogNotShown:
        case kDialogLost: return false;
        case launcher_id_setup: {
            ProgramId setup = launcher_start(folder / launcher_setup_folder, launcher_setup_program);
            auto code = program_exit_code(setup);
            while (code == kStillActive && !launcher_quit_seen) {
                platform().wait_message();
                launcher_pump_messages();
                code = program_exit_code(setup);
            }
            if (const int signal = platform_termination_signal(); code == kStillActive && signal != 0)
                launcher_end_with(setup, signal);
            break;
        }
        case launcher_id_install:
            if (launcher_start(folder, launcher_installer_program)) return true;
            break;
        case launcher_id_run:
            if (launcher_start(folder, launcher_game_program)) return true;
            break;
        case launcher_id_exit: return true;
        default:
            // A quit that ended the dialog was posted again: take it here,
            // or the dialog would come back for ever.
            launcher_pump_messages();
            break;
        }
        if (launcher_quit_seen) return true;
    }
}
}  // namespace

int32_t launcher_main(const std::string& folder, const std::string& command_line) {
    launcher_window = 0;
    launcher_timer = 0;
    launcher_quit_seen = false;
    launcher_exit_code = 0;

    if (platform().registry().key_exists(launcher_registry_key) && command_line.find("/UPDATE") != std::string::npos)
        return 0;
    launcher_folder = folder;

    SystemVersion v = platform().system_version();
    if (v.nt_family) {
        char text[96];
        std::snprintf(text, sizeof text, "Skybrawl Install will not continue.\nWinNT %u.%u is not supported.",
                      v.major, v.minor);
        if (v.major == 3 && v.minor == 51) {
            platform().message_box(text, kCaption, MsgBoxButtons::ok);
            return 0;
        }
    }

    if (!launcher_create_window()) return launcher_exit_code;
    launcher_pump_messages();
    const bool shown = launcher_run_dialog();
    if (launcher_window) {
        if (launcher_timer) platform().kill_timer(launcher_window, launcher_timer);
        launcher_timer = 0;
        platform().destroy_window(launcher_window);
        launcher_window = 0;
    }
    while (!launcher_quit_seen) {
        launcher_pump_messages();
        if (!launcher_quit_seen) platform().wait_message();
    }
    // A launcher that could show nothing has failed, as the game does then;
    // so has one whose dialog went away.
    return shown ? launcher_exit_code : 1;
}
