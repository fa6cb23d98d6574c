#include "shell/config_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "platform/file_replace.h"
#include "platform/platform.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/file_open.h"
#include "shell/file_save.h"
#include "shell/paths.h"
#include "shell/session.h"

namespace {

constexpr const char* CONFIG_NAME = "config.cfg";
constexpr mode_t CONFIG_MODE = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
const SavedFileWords CONFIG_WORDS = {"the display mode and the controls", "configuration file",
                                     "unreadable configuration file", "the game starts with the default settings next time"};

// Set when the file on disk could not be read, or holds a key code no key
// has (that player's record then replaced by his defaults): the save keeps
// it aside, as it does a damaged records file, so that no key binding in it
// is lost.
bool keep_unread_config = false;

// When a file the game does not read whole is kept.
const char* const SAVED_WHEN = "when the settings are saved";

const char* const MUSIC_PROMPT =
    "Unable to locate music files.  Please insert game CD and select \"Retry\".\n\n"
    "\tSelecting \"Cancel\" may continue game without music.";

// The file, when it is a regular one no larger than the game writes it.
OpenedFile config_open() { return file_open_for_reading(path_disk_data(CONFIG_NAME), CONFIG_FILE_SIZE); }

// A value of the file that the game did not write, and what is used instead.
void config_problem_tell(const std::string& what) { file_problem_tell(path_disk_data(CONFIG_NAME), what); }

std::string player_name(int i) { return "player " + std::to_string(i + 1); }

bool display_mode_listed(s32 mode) {
    for (const DisplayMode* m = display_mode_list; *m != -1; ++m)
        if (*m == mode) return true;
    return false;
}

bool joystick_usable(s32 j) { return j >= 0 && j < kMaxJoysticks && joystick_present[j]; }

// A virtual-key number, or no key (0 or -1): anything else is not a record
// the game wrote.
bool key_code_valid(s32 k) { return k >= -1 && k <= 255; }

// A player can play with his controls unless one value stands for all of
// them: every key the same (none at all, as in a file of zeros or of 0xFF
// bytes, or one key for every control), and no joystick or every button
// mask the same.
bool controls_usable(const ControlRecord& c) {
    const bool keys_same = std::all_of(std::begin(c.keys), std::end(c.keys), [&c](s32 k) { return k == c.keys[0]; });
    const bool masks_same = c.shoot_mask == c.pass_mask && c.pass_mask == c.turbo_mask && c.turbo_mask == c.buyin_mask;
    return !keys_same || (c.joystick != -1 && !masks_same);
}

void check_controls(int i) {
    ControlRecord& c = control_records[i];
    if (const s32* bad = std::find_if_not(std::begin(c.keys), std::end(c.keys), key_code_valid);
        bad != std::end(c.keys)) {
        // The file is kept, and said so, once.
        const std::string kept =
            keep_unread_config ? "" : ", and the file " + kept_aside_words(path_disk_data(CONFIG_NAME), SAVED_WHEN);
        keep_unread_config = true;
        config_problem_tell(player_name(i) + " has key code " + std::to_string(*bad) +
                            ", which no key has; his default controls are used" + kept);
        control_record_default(i);
    }
    // A joystick that is not plugged in is no fault of the file.
    if (c.joystick < -1 || c.joystick >= kMaxJoysticks)
        config_problem_tell(player_name(i) + " has joystick number " + std::to_string(c.joystick) +
                            ", which no joystick has; it is not used");
    if (!joystick_usable(c.joystick)) c.joystick = -1;
    if (c.joystick == -1 && i < joystick_count && joystick_present[i] &&
        std::none_of(control_records, control_records + 4,
                     [i](const ControlRecord& o) { return o.joystick == i; }))
        c.joystick = i;
    if (c.shoot_mask == 0 && c.pass_mask == 0 && c.turbo_mask == 0) {
        u32 m = c.buyin_mask;
        c.shoot_mask = ~m & 1;
        c.pass_mask = ~m & 2;
        c.turbo_mask = ~m & 0xFC;
    }
    for (s32& k : c.keys)
        if (k == 0) k = -1;
    if (!controls_usable(c)) {
        config_problem_tell(player_name(i) + " has no usable controls; his default controls are used");
        control_record_default(i);
    }
    c.poll_flag = c.second_flag = CONTROL_POLLED;
}

}  // namespace

void cfg_load_mode() {
    bool asking = true;
    if (const std::string music = path_find_data("Music"); !music.empty()) {
        const std::string why = folder_problem(music);
        if (!why.empty()) file_problem_tell(music, why);
    }
    while (asking && path_find_data("Music").empty()) {
        MsgBoxResult r = platform().message_box(MUSIC_PROMPT, SHELL_CAPTION, MsgBoxButtons::retry_cancel);
        cd_find_drive("GameData");
        if (r == MsgBoxResult::cancel) asking = false;
    }
    game_width = 400;
    game_height = 255;
    display_mode_list = DisplayModeList;
    fallback_display_mode = 7;
    start_display_mode = 0;
    file_remove_stale_temporaries(path_disk_data(CONFIG_NAME));
    // A file that cannot be read is told by the controls' read that follows.
    s32 mode = 0;
    OpenedFile f = config_open();
    if (f.status != FileOpen::ok || std::fread(&mode, 1, 4, f.file.get()) != 4) return;
    if (display_mode_listed(mode)) start_display_mode = mode;
    else config_problem_tell("display mode " + std::to_string(mode) + " is not one of the game's; mode 0 is used");
}

void cfg_load_controls() {
    OpenedFile f = config_open();
    keep_unread_config = f.status != FileOpen::ok && f.status != FileOpen::missing;
    if (keep_unread_config)
        config_problem_tell(file_open_problem(f, CONFIG_FILE_SIZE) +
                            "; the default display mode and controls are used, and the file " +
                            kept_aside_words(path_disk_data(CONFIG_NAME), SAVED_WHEN));
    if (f.status != FileOpen::ok) return;
    u8 file[CONFIG_FILE_SIZE];
    const std::size_t got = std::fread(file, 1, sizeof file, f.file.get());
    // A short file replaces the records only as far as it reaches.
    if (got > 4) std::memcpy(control_records, file + 4, got - 4);
    for (int i = 0; i < 4; ++i) check_controls(i);
}

bool cfg_save() {
    std::vector<u8> file(CONFIG_FILE_SIZE);
    std::memcpy(file.data(), &display_mode, 4);
    std::memcpy(file.data() + 4, control_records, sizeof control_records);
    return game_file_save(path_disk_data(CONFIG_NAME), file, CONFIG_MODE, keep_unread_config, CONFIG_WORDS);
}
