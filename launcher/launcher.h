// Skybrawl Install, the CD's front end: one dialog that starts the runtime
// set-up, the game's installer or the game, each a program of its own in the
// launcher's folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/sound_helper.h"
#include "platform/platform.h"

// The programs, by file name under the launcher's folder.
inline constexpr const char* launcher_setup_folder = "directx/redist/directx";
inline constexpr const char* launcher_setup_program = "dxsetup";
inline constexpr const char* launcher_installer_program = "z";
inline constexpr const char* launcher_game_program = "skybrawl";
// The programs an install copies off the CD, beside its GameData: the game
// and the sound helper it plays its sound through.
inline constexpr const char* launcher_installed_programs[] = {launcher_game_program, kSoundHelperName};

// Button ids of dialog 101 (2 is also Escape and closing it).
inline constexpr int32_t launcher_id_setup = 1000, launcher_id_install = 1001, launcher_id_run = 1002,
                         launcher_id_exit = 2;

extern const DialogTemplate launcher_dialog_101;

extern WindowId launcher_window;
extern uint32_t launcher_timer;
extern bool launcher_quit_seen;
extern int32_t launcher_exit_code;

// The program: `folder` is where the launcher and its programs are, the
// command line its arguments joined by blanks. Returns the exit code.
int32_t launcher_main(const std::string& folder, const std::string& command_line);
