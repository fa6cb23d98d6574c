// How the shell saves the two files the game writes, "RECORD.bin" and
// "config.cfg": replaced whole (platform/file_replace.h), a file there that
// could not be loaded kept aside first, and a failed save told in a message
// box with the system's reason and what became of the file on disk.
#pragma once
#include <span>
#include <string>
#include <sys/types.h>

#include "runtime/types.h"

// The words of a failed save's message.
struct SavedFileWords {
    const char* contents;   // "the player records"
    const char* file;       // "records file"
    const char* old_file;   // "damaged records file"
    const char* next_time;  // "the game starts with new records next time"
};

// The name of the file at path without its folder, as a message shows it.
std::string shown_file_name(const std::string& path);

// A kept copy (kept) of the file at path as a message shows it: its name
// alone when it lies beside the file, else its path, as when path is a link
// whose target lies in another folder.
std::string shown_kept_name(const std::string& path, const std::string& kept);

// What the save does with a file at path that could not be loaded, as a
// message says it, ending with when ("before new records are saved"): "is
// kept as NAME.bad (or the next free name) before ..."; with every kept
// name taken, in place of the copy kept longest ago, or with every one a
// folder, not kept; and through a link to something other than a regular
// file, "is not saved over" and why.
std::string kept_aside_words(const std::string& path, const std::string& when);

// Saves data as the file at path. When keep_old is set the file there was
// not loaded: it is kept (kept_aside_words) by the save, which then clears
// keep_old. False, after telling the player, when
// the file could not be saved.
bool game_file_save(const std::string& path, std::span<const u8> data, mode_t mode, bool& keep_old,
                    const SavedFileWords& words);
