#include "shell/session.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "codec/p8b.h"
#include "content/program_icon.h"
#include "content/table_image.h"
#include "platform/vkeys.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/blitter.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/data_files.h"
#include "shell/data_store.h"
#include "shell/display.h"
#include "shell/display_list.h"
#include "shell/dynimg.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/paths.h"
#include "shell/records_file.h"
#include "shell/session_state.h"
#include "shell/sound_calls.h"
#include "shell/sound_output.h"

namespace {
constexpr u32 INACTIVE_TIMER = 1;  // repaints the window every 2 s while inactive
// The tables the shell reads.
const TableName glob_size_word("glob_size");
const TableName snd_size_word("snd_size");
const TableName head_view_table_name("HeadViewTable");
const TableName palette_table("PaletteTable");
const char* const OUT_OF_MEMORY = "ERROR: Not enough memory.";

// What a held main thread (platform_set_held_exit) leaves to save: the
// session's records and settings from their load to its own save.
std::atomic<bool> session_unsaved{false};

bool session_save() {
    const bool records_saved = records_save();
    const bool config_saved = cfg_save();
    return records_saved && config_saved;
}

// A termination signal came before the game could play: the start goes no
// further than it has, loading no more data, opening no more devices and
// drawing nothing more, and the session only loads and saves what the
// player keeps (session_load: the joysticks are looked for too, as the
// default controls need them), so that the end is the same and as quick on
// a loaded machine as on a quiet one.
bool asked_to_end() { return platform_termination_signal() != 0; }

// The end's exit code: the quit's, unless the run failed (an error is
// told) or what the player keeps could not be saved.
int end_exit_code(bool saved) { return !error_text.empty() || !saved ? 1 : quit_exit_code; }

// The end the main thread would make, made from the watchdog's thread: the
// session's save and its code (again, should the main thread have come back
// out and been held anew). Before the settings and records are loaded
// nothing is saved over them: a termination signal ends as asked, a
// display lost before the game could play ends as no window (1).
int held_exit() {
    if (!session_unsaved) return asked_to_end() ? end_exit_code(true) : 1;
    return end_exit_code(session_save());
}

void destroy_main_window() {
    if (!main_window) return;
    WindowId w = main_window;
    main_window = 0;
    platform().destroy_window(w);
}
}  // namespace

intptr_t shell_window_proc(const Message& m) {
    Platform& P = platform();
    switch (m.kind) {
        case Msg::activate_app:
            app_active = static_cast<s32>(m.param);
            if (app_active) {
                P.set_priority(Priority::high);
                clock_resume();
            } else {
                clock_pause();
                P.set_priority(Priority::normal);
            }
            return 0;
        case Msg::paint:
            if (P.begin_paint(m.window) && display_mode == 0 && m.window == main_window &&
                !drawing_frame)
                dd_present();
            return 0;
        case Msg::erase_background:
            return 0;
        case Msg::close:
            // The game's window stays until the session is saved: the end
            // lets go of it and the devices after that (WinMain).
            if (m.window == main_window) {
                P.post_quit(0);
                return 0;
            }
            P.destroy_window(m.window);
            return 0;
        case Msg::destroy:
            P.post_quit(0);
            return 0;
        case Msg::set_cursor:
            if (display_mode != 0 && !P.window_minimised(m.window)) {
                P.show_cursor(false);
                return 1;
            }
            break;
        case Msg::get_min_max_info:
            if (m.minmax) {
                m.minmax->min_track_width = 160;
                m.minmax->min_track_height = 120;
            }
            return 0;
        case Msg::key_down:
            keyq_push(static_cast<s32>(m.param));
            if (static_cast<s32>(m.param) == vk::escape) menu_requested = 1;
            break;
        case Msg::sys_key_up:
            if (static_cast<s32>(m.param) == vk::return_ && (display_options & 1)) mode_change_requested = 1;
            break;
        case Msg::timer:
            if (!app_active && main_window) P.invalidate(main_window);
            break;
        case Msg::quit:
        case Msg::command:
            break;
    }
    return P.default_proc(m);
}

void shell_pump() {
    Platform& P = platform();
    if (quit_received) return;
    if (!app_active && !drawing_frame) P.wait_message();
    Message m;
    while (P.peek_message(m, false)) {
        P.get_message(m);
        if (m.kind == Msg::quit) {
            quit_received = 1;
            quit_exit_code = static_cast<s32>(m.param);
            return;
        }
        P.dispatch(m);
        if (!app_active && !drawing_frame) P.wait_message();
    }
    if (mode_change_requested && app_active && !drawing_frame) {
        mode_change_requested = 0;
        if (!dd_next_mode()) P.post_quit(0);  // the game ends, saving first
    }
}

bool shell_create_window() {
    Platform& P = platform();
    main_window = P.create_window(SHELL_CAPTION, shell_window_proc);
    if (!main_window) {
        set_error_text("ERROR: Unable to open Window");
        return false;
    }
    P.show_window(main_window);
    P.show_cursor(false);
    P.set_timer(main_window, INACTIVE_TIMER, 2000);
    if (asked_to_end()) return true;
    P.set_window_icon(main_window, path_find_data(kWindowIconName));  // not on the way to an end asked for
    if (sound_enabled && !snd_init()) snd_shutdown();  // the game runs silent
    if (!dd_set_mode(start_display_mode)) {
        set_error_text("ERROR: Direct Draw Initialization.");
        dd_shutdown();
        snd_shutdown();
        destroy_main_window();
        return false;
    }
    return true;
}

void splash_show() {
    dd_fill_game_area(display_colour(255, 255, 255));
    Bitmap splash;
    p8b_load("splash.p8b", splash, image_read_16bit, false);
    if (splash.pixels && drawing_surface_lock_for_blit()) {
        // Only what the image has, at most the game area.
        SpriteRecord r;
        r.mode = BLIT_COPY16;
        r.clip = 1;
        r.pixels = splash.pixels;
        r.stride = splash.stride;
        r.width = std::min<s32>(splash.width, GAME_AREA_WIDTH);
        r.height = std::min<s32>(splash.height, GAME_AREA_HEIGHT);
        blit_sprite(r);
        drawing_surface_unlock();
    }
    dd_present();
}

void splash_refresh() {
    Message m;
    platform().peek_message(m, false);  // lets the backend take in its window's changes
    dd_present();
}

void game_boot() {
    proc_pool_init();
    obj_init();
    display_enabled = 1;  // frames show the game's objects until a screen says otherwise
    R[28] = process_list_head();
    R[1] = 0;
    R[11] = "attract_loop_process"_stretch;
    proc_create();
}

void game_restart() {
    music_stop();
    snd_stop_all();
    records_save();
    records_unsaved_until_load();  // the records go with game memory
    dynimg_unload_all();
    display_hold = 0;
    game_ram_clear();
    game_boot();
    records_load();
}

void shell_tables_install() {
    if (!table_image_installed()) table_image_install_embedded();
    coderef_verify();
    glob_size = mem_u32(glob_size_word.addr());
    snd_size = mem_u32(snd_size_word.addr());
    head_view_table = head_view_table_name.addr();
    head_view_table_extent = table_record_count(head_view_table_name.name()) * sizeof(ImageHeader);
}

namespace {
bool session_plays = false;

// What the player keeps, loaded the same way by every session, so that
// what it saves is what a session that played would: the joysticks looked
// for and the default controls set, the settings over them, the records.
// A session that plays boots the game before its records.
void session_load() {
    input_init();
    cfg_load_controls();
    if (session_plays) game_boot();
    records_load();
    session_unsaved = true;  // from the load on, even as the splash is drawn
}

bool session_load_only() {
    session_plays = false;
    // The settings keep the mode the player chose, which no window took.
    if (display_mode < 0) display_mode = start_display_mode;
    game_ram_clear();
    session_load();
    return true;
}
}  // namespace

bool game_session_start() {
    session_plays = true;
    if (asked_to_end()) return session_load_only();
    splash_show();
    splash_refresh();
    game_ram_clear();
    if (!dynimg_open()) {
        set_error_text("ERROR: Unable to initialize dynamic loading.");
        return false;
    }
    snd_reset();
    palette_block_convert(palette_table.addr());
    drawing_palettes_bind(palette_table.addr());
    sprite_pool_reset();
    if (asked_to_end()) return session_load_only();  // before the slowest step
    splash_refresh();
    if (!data_load_all()) {
        set_error_text("ERROR: Unable to load graphics into memory.");
        return false;
    }
    if (asked_to_end()) return session_load_only();
    splash_refresh();
    clock_reset();
    tick_set_rate(50, 5);
    clock_start();
    session_load();
    splash_refresh();
    return true;
}

bool game_session_end() {
    session_unsaved = false;
    // The data goes first: a save after memory ran out has room.
    data_free_all();
    dynimg_close();
    return session_save();
}

bool game_session() {
    if (!game_session_start()) return true;  // nothing to save yet
    try {
        if (session_plays) game_main_loop();
    } catch (...) {
        // A fatal error or memory running out during play: what the player
        // did so far is still saved, and the error is shown.
        game_session_end();
        throw;
    }
    return game_session_end();
}

int WinMain() {
    // First of all, so that a kill from here on ends the game as a closed
    // window does (one while the libraries still load, before this, takes
    // the default action: nothing is open yet).
    platform_catch_termination();
    // A save past the file-size limit then fails with EFBIG and is told as a
    // failed save, old file kept, instead of the signal ending the game with
    // its temporary left behind. A message to a standard error nobody reads
    // any more (a closed pipe) is lost, and the game goes on to its save.
    for (int sig : {SIGXFSZ, SIGPIPE}) std::signal(sig, SIG_IGN);
    // Ignored by the parent, SIGCHLD would have the kernel reap the sound
    // helper as it ends: the game could neither tell how it ended nor kill
    // its process group after it without naming a pid that may be reused.
    std::signal(SIGCHLD, SIG_DFL);
    // Decided before any device is opened: a refused start opens none but
    // the one that shows its box.
    const PathsDecided decided = paths_decide();
    const std::string& refused = decided.refused;
    Platform* chosen = nullptr;
    try {
        chosen = &platform_init();
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "skybrawl: %s\n", e.what());
        if (!refused.empty()) std::fprintf(stderr, "%s: %s\n", SHELL_CAPTION, refused.c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        // No platform to show a box: said as the headless box says it.
        std::fprintf(stderr, "%s: %s\n", SHELL_CAPTION, OUT_OF_MEMORY);
        return 1;
    }
    Platform& P = *chosen;
    if (!refused.empty()) {
        P.message_box(refused, SHELL_CAPTION, MsgBoxButtons::ok);
        platform_shutdown();
        return 1;
    }
    platform_set_held_exit(held_exit);
    // Said once: the saves that find no data folder say nothing more.
    if (!decided.unkept.empty()) P.message_box(decided.unkept, SHELL_CAPTION, MsgBoxButtons::ok);
    bool window_made = false, saved = true;
    try {
        shell_tables_install();
        P.set_priority(Priority::high);
        cd_find_drive("GameData");
        cfg_load_mode();
        if (!data_folder_found())
            std::fprintf(stderr, "skybrawl: %s\n", data_folder_search_report().c_str());
        const bool asked_before_window = asked_to_end();
        window_made = !asked_before_window && shell_create_window();
        if (window_made) {
            drawing_frame = 1;  // no paint presents, the pump does not wait
            shell_pump();
            drawing_frame = 0;
        }
        if (window_made || asked_before_window) saved = game_session();
    } catch (const FatalError& e) {
        set_error_text(e.what());
    } catch (const std::bad_alloc&) {
        set_error_text(OUT_OF_MEMORY);
    }
    // Every end comes here with its save done: only now are the devices
    // let go, and whatever holds from here on is bounded.
    const int code = end_exit_code(saved);
    platform_end_saved(code);
    dd_shutdown();
    snd_shutdown();
    destroy_main_window();
    if (window_made) {
        while (!quit_received) shell_pump();  // the destroyed window posts quit
    }
    if (!error_text.empty()) P.message_box(error_text, SHELL_CAPTION, MsgBoxButtons::ok);
    platform_shutdown();
    return code;
}
