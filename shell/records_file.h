// "RECORD.bin": the raw image of the record block, the players' own data.
// The front end owns the block's contents; the shell reads and writes it
// whole without looking inside.
//
// The file must never be lost: a save goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the old file, readable
// and writable by its owner only (it holds PINs). A file that exists but
// cannot be read, or has the wrong size, is left as it is and kept under
// another name by the next save, once its new file is written; a failed
// save is reported, saying why and what became of the file on disk.
#pragma once
#include <cstddef>

#include "runtime/types.h"

inline constexpr std::size_t RECORD_BLOCK_SIZE = 49602;

// The record block in game memory (named "record_block").
extern const Addr record_block;

// Reads "RECORD.bin" into the record block, after removing the temporaries
// of saves that were killed half-way; when there is no such file,
// builds the default records (the front end's records_init,
// team_records_reset and world_records_reset) and saves them.
void records_load();
// Writes the record block to "RECORD.bin"; false, after telling the player,
// when it could not be saved. A block that is not whole (an update begun
// and not committed) is not written: the file on disk stays as it is, and
// standard error says so.
bool records_save();

// A change of the block that several steps make, which an error may stop
// half-way. The block is whole once loaded; from an update's start it is
// not, and only its commit makes it whole again. An update that ends
// without its commit (an error, or a path that leaves early) keeps the
// block from being saved until the next load, so that a change made
// half-way is never written. A load makes the block whole whatever was
// open before it: the commit of an update begun before the load only
// saves.
class RecordsUpdate {
public:
    RecordsUpdate();
    RecordsUpdate(const RecordsUpdate&) = delete;
    RecordsUpdate& operator=(const RecordsUpdate&) = delete;
    // The block is whole again, unless another update is still open, and
    // saved at once, so that a crash loses nothing: records_save's result.
    bool commit();

private:
    bool open = true;
    unsigned load;  // the load it was begun after
};

// From now until the next load the block is not saved: for game memory,
// with the block in it, about to be cleared.
void records_unsaved_until_load();

// A record of the block failed its check word and is reset: the first time
// after a load, the file as it is on disk (still holding the record's old
// bytes) is copied to "RECORD.bin.bad" (or the next free name; beside the
// file a link leads to), and standard error says so. When no copy can be
// made (a full disk), the file is kept by the next save as one that could
// not be loaded is, and standard error says why. Nothing when the records
// were not loaded whole from the file (defaults, or a file that is set
// aside).
void records_keep_damaged_copy();
