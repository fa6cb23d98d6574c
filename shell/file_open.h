// How the shell opens the files it reads: never waiting on a FIFO or a
// device, refusing folders and files larger than their format allows, and
// saying on standard error which file was refused and why, so that the one
// message the player sees can stay short.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

// How often a path's refusal is told: every time, or only the first time
// for a file that is asked for again and again (a song, whenever the music
// has stopped).
enum class Tell { every_time, once };
// The file at path (for the files the game writes, "RECORD.bin" and
// "config.cfg"); a refusal other than missing is told on standard error.
OpenedFile file_open_checked(const std::string& path, std::uint64_t max_bytes = UINT64_MAX,
                             Tell tell = Tell::every_time);
// The data file name, found as path_find_data finds it; the same.
OpenedFile data_file_open(std::string_view name, std::uint64_t max_bytes = UINT64_MAX);

// "skybrawl: PATH: WHY" on standard error, the path as shown_text shows it.
void file_problem_tell(const std::string& path, const std::string& why);
// Tells that data file name could not be read for want of memory, so that a
// good file is not taken for a damaged one.
void data_file_memory_tell(std::string_view name);
// Tells that a data file the game cannot do without is not there, naming
// every path that was tried.
void data_file_missing_tell(std::string_view name);
