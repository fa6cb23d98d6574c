// Saving a file so that it is never lost: the new contents go to a temporary
// file beside it ("NAME.XXXXXX"), are flushed to disk, and only then take
// the old file's place by a rename. A save killed half-way leaves the old
// file whole and a temporary behind, which file_remove_stale_temporaries
// removes on the next load (the game's files) or save (the registry). The
// temporary is always a new file, so nothing lying beside the file (a FIFO,
// a link) is ever waited on or written through.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

// A new temporary beside path holding data, with the given permissions,
// flushed to disk; its name, or nullopt (nothing left behind) when any step
// failed.
std::optional<std::string> file_write_temporary(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);
// Renames the temporary over path and flushes the rename; false when the
// rename failed (the temporary is then removed and path untouched).
bool file_commit_temporary(const std::string& temp, const std::string& path);
// Both steps: false when any failed; the old file is then untouched and no
// temporary remains.
bool file_replace(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);
// Removes the temporaries of path ("NAME." and six letters or digits) that
// an interrupted save left in its folder.
void file_remove_stale_temporaries(const std::string& path);
