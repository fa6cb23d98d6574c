// "RECORD.bin": the raw image of the record block, the players' own data.
// The front end owns the block's contents; the shell reads and writes it
// whole without looking inside.
//
// The file must never be lost: a save goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the old file, readable
// and writable by its owner only (it holds PINs). A file that exists but
// cannot be read, or has the wrong size, is left as it is and set aside
// under another name before the next save; a failed save is reported.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <sys/types.h>

#include "runtime/types.h"

inline constexpr std::size_t RECORD_BLOCK_SIZE = 49602;

// The record block in game memory (named "record_block").
extern const Addr record_block;

// Reads "RECORD.bin" into the record block; when there is no such file,
// builds the default records (the front end's records_init,
// team_records_reset and world_records_reset) and saves them.
void records_load();
// Writes the record block to "RECORD.bin"; false, after telling the player,
// when it could not be saved (the old file is then unchanged).
bool records_save();

// Replaces the file at path with data: temporary file in the same folder,
// flushed, renamed over the old one, with the given permissions. false when
// any step failed; the old file is then untouched and no temporary remains.
bool file_replace(const std::string& path, std::span<const u8> data, mode_t mode);
