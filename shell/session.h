// The program around the game: entry point, window, message pump and the
// game run from the splash to the saving of the records.
#pragma once
#include "platform/platform.h"

inline constexpr const char* SHELL_CAPTION = "ZBL SKYBRAWL";

int WinMain();
bool shell_create_window();
intptr_t shell_window_proc(const Message& m);
void shell_pump();
// False when the records or the configuration could not be saved at the
// end (the player was told), so that the program can exit with failure.
bool game_session();
// game_session in two halves around the main loop, for the test harness:
// false when start-up failed (error_text says why), false when a save
// failed.
bool game_session_start();
bool game_session_end();
void splash_show();
// Presents the splash again, the window's changes taken in first: a picture
// shown before the window settled on the screen, or painted over since, is
// lost. The start-up calls it between its steps, so the splash stays until
// the first frame of the game replaces it.
void splash_refresh();
void game_boot();
void game_restart();
// Binds the generated tables and the shell words read from them.
void shell_tables_install();
