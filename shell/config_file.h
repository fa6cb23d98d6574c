// "config.cfg": the display mode in use and the four players' control
// records, 244 bytes. Every value is checked on load, so no stored value can
// reach past a table.
#pragma once
#include <cstddef>

#include "runtime/types.h"

inline constexpr std::size_t CONFIG_FILE_SIZE = 4 + 4 * 60;

// Makes sure the "Music" folder can be found (asking for the CD with a
// Retry/Cancel box while it cannot), sets the display defaults and takes the
// start mode from "config.cfg" (0 when there is none or it is not one of
// the display mode list). Temporaries of killed saves are removed first.
void cfg_load_mode();
// Replaces the control records by those of "config.cfg", checked: a
// record with a key code that no key has is the player's default controls.
// The defaults stay when there is no such file, and when it cannot be read
// (told on standard error). A file that cannot be read, or holds such a key
// code, is kept as "config.cfg.bad" (or another kept name) by the save.
void cfg_load_controls();
// Writes the display mode in use and the control records; false, after
// telling the player why, when it could not.
bool cfg_save();
