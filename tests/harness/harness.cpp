/*
 * Boots the game inside a test process, drives it by main loop passes or typed keys, and reads
 * back its variables and picture. The constructor makes a temporary data folder, enters it and
 * boots; closing shuts down the session, display, sound and window, and a restart boots again on
 * the same folder. Input goes through the platform's keyboard, while matches are set up by writing
 * game globals and creating processes, with arguments passed in the shared array R. The current
 * directory and the globals belong to the whole process, so two harnesses cannot run side by side.
 */
#include "tests/harness/harness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/court_state.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/court.h"
#include "shell/data_files.h"
#include "runtime/memory.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/blitter.h"
#include "shell/config_file.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/menu.h"
#include "shell/session.h"
#include "shell/session_state.h"
#include "shell/sound_output.h"
#include "tools/png/png_write.h"

namespace fs = std::filesystem;

namespace {

// A private GameData whose files link to the generated ones, so records and
// configuration written by a test stay in its own folder.
std::string make_data_folder() {
    char tmpl[] = "/tmp/skybrawl-harness-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a harness folder");
    fs::path root = tmpl, data = root / "GameData", generated = SKYBRAWL_GAMEDATA;
    fs::create_directories(data);
    // A folder is visited before its contents, so each link's parent already exists. The two files
    // skipped below are absent at first, so writing them creates real files here instead of
    // following a link into the generated data.
    for (auto& e : fs::recursive_directory_iterator(generated)) {
        fs::path rel = fs::relative(e.path(), generated);
        if (e.is_directory()) {
            fs::create_directories(data / rel);
        } else if (rel != "RECORD.bin" && rel != "config.cfg") {
            fs::create_symlink(e.path(), data / rel);
        }
    }
    fs::create_directories(data / "MUSIC");
    return root.string();
}

// These globals outlive a Harness, so a later boot in the same process would otherwise start with
// the last run's quit flags and error text.
void reset_shell_state() {
    main_window = 0;
    app_active = 1;
    quit_received = quit_exit_code = quit_game = 0;
    drawing_frame = menu_requested = restart_requested = mode_change_requested = 0;
    error_text.clear();
}

}  // namespace

Harness::Harness()
    : platform(headless_install()), old_cwd_(fs::current_path().string()), folder_(make_data_folder()) {
    if (chdir(folder_.c_str()) != 0) throw std::runtime_error("cannot enter the harness folder");
    boot();
}

void Harness::restart() {
    // A no-op if the test has already closed; clearing closed_ afterwards lets the new run be
    // closed in its turn.
    close();
    closed_ = false;
    // A new program's queue is empty: the old window's quit does not end it.
    Message m;
    while (platform.peek_message(m, true)) {
    }
    boot();
}

void Harness::boot() {
    persistent_region_clear();
    random_seed = 0;
    reset_shell_state();
    shell_tables_install();
    cfg_load_mode();
    if (!shell_create_window() || !game_session_start())
        throw std::runtime_error("harness boot failed: " + error_text);
    main_loop_reset();
}

Harness::~Harness() {
    // Closing saves records and configuration, so it comes before the folder is removed.
    close();
    // The next test starts where this one did, not in a removed folder.
    std::error_code ec;
    fs::current_path(old_cwd_, ec);
    fs::remove_all(folder_, ec);
}

void Harness::run_ticks(int n) {
    // Stops early, after fewer than n passes, once a pass returns false.
    for (int i = 0; i < n; ++i)
        if (!main_loop_pass()) break;
}

void Harness::stop_processes() {
    R[28] = process_list_head();
    proc_kill_all();
    R[28] = 0;
}

void Harness::type_keys(std::vector<s32> keys, std::function<void(std::size_t)> seen) {
    struct Script {
        std::vector<s32> keys;
        std::function<void(std::size_t)> seen;
        std::size_t next = 0;
        bool pending = false;
        s32 posted_at = 0;  // key_ring_next when the key was posted
        int idle = 0;
    };
    // The timer callback outlives this call, so it shares ownership of the script's progress.
    auto script = std::make_shared<Script>(Script{std::move(keys), std::move(seen)});
    if (typing_timer_) platform.periodic_kill(typing_timer_);
    typing_timer_ = platform.periodic_start(20, [this, script] {
        Script& sc = *script;
        if (sc.pending) {
            // Both tests are needed: an empty ring with key_ring_next unchanged means the key has
            // not arrived yet, not that it was taken.
            const bool taken = key_ring_next != sc.posted_at && key_ring_count == 0;
            if (!taken) {
                if (++sc.idle > 500) platform.post_quit(0);  // 10 s and still not taken
                return;
            }
            sc.pending = false;
        }
        // Reached once the last key is taken. idle restarts only when a key is posted, so the wait
        // for that key counts towards this limit too.
        if (sc.next == sc.keys.size()) {
            if (!menu_is_open()) {
                platform.periodic_kill(typing_timer_);
                typing_timer_ = 0;
            } else if (++sc.idle > 500) {
                platform.post_quit(0);  // the script ended with the menu open
            }
            return;
        }
        // Later keys need no such check, as the one before counts as taken only with the ring
        // empty.
        if (sc.next == 0 && key_ring_count != 0) return;
        if (sc.seen) sc.seen(sc.next);
        // Read before the key events, or the advance they cause could go unnoticed.
        sc.posted_at = key_ring_next;
        sc.pending = true;
        sc.idle = 0;
        const s32 k = sc.keys[sc.next++];
        platform.key_event(k, true);
        platform.key_event(k, false);
    });
}

// Clear bits release their keys, so each call replaces the previous state: with all eight bound,
// 0x05 presses the keys of bits 0 and 2 and releases the other six. Entries of zero or less are
// skipped.
void Harness::hold_switches(int player, u32 switches) {
    const ControlRecord& c = control_records[player];
    for (int bit = 0; bit < 8; ++bit)
        if (c.keys[bit] > 0) platform.set_key(c.keys[bit], (switches >> bit) & 1);
}

u32 Harness::var_u32(const char* name) {
    Addr a = mem_find_named(name);
    if (!a) throw std::runtime_error(std::string("no game variable ") + name);
    return mem_u32(a);
}

void Harness::set_var(const char* name, u32 v) {
    Addr a = mem_find_named(name);
    if (!a) throw std::runtime_error(std::string("no game variable ") + name);
    set_u32(a, v);
}

// Without a surface, or when the lock fails, the result is still full size but all zero.
std::vector<u16> Harness::frame() const {
    std::vector<u16> out(GAME_AREA_WIDTH * GAME_AREA_HEIGHT);
    SurfaceLock lock;
    if (!drawing_surface || drawing_surface->lock(lock) != DdResult::ok) return out;
    for (int y = 0; y < GAME_AREA_HEIGHT; ++y) {
        // The pitch is in bytes and may exceed the visible width, so rows are copied one by one; a
        // pixel takes two bytes, so a game_area_x of 10 skips 20 bytes.
        const u8* row = lock.bits + static_cast<std::ptrdiff_t>(lock.pitch) * (y + game_area_y) + 2 * game_area_x;
        std::memcpy(&out[y * GAME_AREA_WIDTH], row, 2 * GAME_AREA_WIDTH);
    }
    drawing_surface->unlock();
    return out;
}

bool Harness::write_png(const std::string& path) const {
    std::vector<u16> px = frame();
    return png_write_565(path, GAME_AREA_WIDTH, GAME_AREA_HEIGHT, px.data(), GAME_AREA_WIDTH);
}

void Harness::start_match(const Match& m) {
    // The list head stays in R[28] through the routines and process creations below and is cleared
    // last.
    R[28] = process_list_head();
    proc_kill_all();
    // An attract page ended here may have held the display.
    display_hold_off();
    for (int side = 0; side < 2; ++side) {
        team_choice[side] = m.teams[side];
        (side == 0 ? lineup_side1 : lineup_side2)[m.teams[side]] = m.lineups[side];
    }
    for (int p = 0; p < 4; ++p) {
        hidden_char_index[p] = m.hidden[p];
        player_record(p).games = -1;  // nobody logged in
    }
    human_mask = m.humans;
    set_var("drone_test_hold", m.drones ? 0 : 1);
    display_hold_off();  // a page of the attract sequence may have held the display
    game_phase = 3;
    match_display = 1;
    camera_x = 7992 << 16;
    camera_y = 0;
    court_scroll_x = 0;
    period = 0;
    team_scores[0] = team_scores[1] = 0;
    game_clock = 0x03000000;
    // Players are numbered 0 to 3 and sides 0 and 1, so -1 stands for nobody.
    ball_holder = last_toucher = last_shooter = shot_clock_holder = -1;
    inbound_team = possession_team = -1;
    rooftop_court = m.rooftop;
    call_routine(code_ref("set_court_player_ids"));
    if (!court_image_load()) throw std::runtime_error("harness match: no court image");
    court_shown = 1;
    if (m.arena) {
        // TeamCourtPaletteTable row of side 1's team; a random court on the roof.
        const Addr row = table_record("TeamCourtPaletteTable", static_cast<u32>(m.teams[0]));
        Harness::set_var("court_palette_source", m.rooftop ? mem_cref<ImageHeader>(table_record("RooftopPaletteList", rand_range(12))).palette
                                                            : mem_u32(row));
        // The team colours come from the team's own row even on the roof, where only the court
        // palette is drawn at random.
        Harness::set_var("team_colour_palette_source", mem_u32(row + 4));
        call_routine(code_ref("speech_set_player_names"));
        call_routine(code_ref("build_arena"));
        // proc_create finds the routine to run in R[11]; both registers are loaded again before
        // the next creation, since the calls between may change them.
        R[1] = 0;
        R[11] = code_ref("idle_chatter_process");
        proc_create();
        call_routine(code_ref("start_crowd"));
    }
    R[1] = 0;
    R[11] = code_ref("match_start_players");
    proc_create();
    R[28] = 0;
}

void Harness::close() {
    // The destructor closes too, so a test that has already closed must not shut everything down
    // twice.
    if (closed_) return;
    closed_ = true;
    // The callback holds a pointer to this harness, so the timer must not outlive it.
    if (typing_timer_) platform.periodic_kill(typing_timer_);
    game_session_end();
    dd_shutdown();
    snd_shutdown();
    if (main_window) platform.destroy_window(main_window);
    table_image_reset_for_tests();
}

void Harness::start_demo_match(u32 seed, int team1, int team2) {
    run_ticks(2);
    R[28] = process_list_head();
    proc_kill_all();
    // Seeded after the two passes and the kill, so random draws made by the attract sequence
    // cannot shift the match's own.
    random_seed = seed;
    team_choice[0] = team1;
    team_choice[1] = team2;
    for (s32& c : hidden_char_index) c = -1;
    human_mask = 0;
    rooftop_court = alt_ball = 0;
    set_var("drone_test_hold", 0);
    set_var("full_game_mask", 0xF);
    game_phase = 1;
    R[1] = 0;
    R[11] = code_ref("match_start");
    proc_create();
    R[28] = 0;
}
