#include "shell/records_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/stat.h>

#include "platform/file_replace.h"
#include "platform/platform.h"
#include "runtime/coderef.h"
#include "runtime/memory.h"
#include "shell/file_open.h"
#include "shell/file_save.h"
#include "shell/paths.h"
#include "shell/session.h"

const Addr record_block = game_block("record_block", RECORD_BLOCK_SIZE);

namespace {

constexpr const char* RECORDS_NAME = "RECORD.bin";
constexpr mode_t RECORDS_MODE = S_IRUSR | S_IWUSR;  // it holds PINs
const SavedFileWords RECORDS_WORDS = {"the player records", "records file", "damaged records file",
                                      "the game starts with new records next time"};

// Set when the file on disk could not be loaded, or holds a damaged record
// of which no copy could be kept: the save keeps it before anything takes
// its name.
bool keep_old_file = false;
// Set while the block holds whole records, loaded or defaults built.
bool block_loaded = false;
// Updates begun since the load that have not committed: the block is whole
// only while there is none.
int open_updates = 0;
// The loads so far: an update begun before the last one is not counted.
unsigned loads = 0;
// Set while the block holds a whole file as it was loaded, until a copy of
// it has been kept for a damaged record.
bool copy_for_damaged_record = false;

void tell(const std::string& text) { platform().message_box(text, SHELL_CAPTION, MsgBoxButtons::ok); }

enum class ReadResult { missing, loaded, unreadable, wrong_size };

// Reads what the file holds, up to the block's size, into the block. An
// empty file holds no records at all, as a missing one; a FIFO or a folder
// is never waited on. A larger file is not one the game wrote, and is told
// as such; its first block is still the best guess at the players' records.
ReadResult read_records(const std::string& path, u8* block) {
    OpenedFile f = file_open_checked(path);
    if (f.status == FileOpen::missing) return ReadResult::missing;
    if (f.status != FileOpen::ok) return ReadResult::unreadable;
    if (f.size == 0) return ReadResult::missing;
    if (f.size > RECORD_BLOCK_SIZE) {
        const OpenedFile too_large{FileOpen::too_large, {}, f.size};
        file_problem_tell(path, file_open_problem(too_large, RECORD_BLOCK_SIZE));
    }
    const std::size_t got = std::fread(block, 1, RECORD_BLOCK_SIZE, f.file.get());
    if (got < RECORD_BLOCK_SIZE && std::ferror(f.file.get())) return ReadResult::unreadable;
    if (got != RECORD_BLOCK_SIZE || f.size != RECORD_BLOCK_SIZE) return ReadResult::wrong_size;
    return ReadResult::loaded;
}

void install_defaults() {
    call_routine("records_init"_routine);
    call_routine("team_records_reset"_routine);
    call_routine("world_records_reset"_routine);
}

}  // namespace

void records_load() {
    block_loaded = false;
    open_updates = 0;
    ++loads;
    std::string path = path_disk_data(RECORDS_NAME);
    file_remove_stale_temporaries(path);
    u8* block = mem_write_span(record_block, RECORD_BLOCK_SIZE);
    keep_old_file = false;
    copy_for_damaged_record = false;
    const ReadResult read = read_records(path, block);
    if (read == ReadResult::missing || read == ReadResult::unreadable) install_defaults();
    block_loaded = true;
    switch (read) {
    case ReadResult::loaded:
        copy_for_damaged_record = true;
        return;
    case ReadResult::missing:
        records_save();
        return;
    case ReadResult::unreadable:  // defaults in the block
    case ReadResult::wrong_size:
        // What could be read stays; the check words reset damaged records
        // when they are used.
        break;
    }
    keep_old_file = true;
    tell("The player records file RECORD.bin is damaged or cannot be read. It is left as it is, and " +
         kept_aside_words(path, "before new records are saved") + ".");
}

bool records_save() {
    if (!block_loaded || open_updates != 0) {
        file_problem_tell(path_disk_data(RECORDS_NAME), "not saved, as an error came while the records were being "
                                                        "loaded or changed; the file on disk has not been changed");
        return false;
    }
    std::span<const u8> block{mem_read_span(record_block, RECORD_BLOCK_SIZE), RECORD_BLOCK_SIZE};
    return game_file_save(path_disk_data(RECORDS_NAME), block, RECORDS_MODE, keep_old_file, RECORDS_WORDS);
}

RecordsUpdate::RecordsUpdate() : load(loads) { ++open_updates; }

bool RecordsUpdate::commit() {
    if (open && load == loads) --open_updates;
    open = false;
    return records_save();
}

void records_unsaved_until_load() { block_loaded = false; }

void records_keep_damaged_copy() {
    // Default records have no damage, and a file that did not load whole is
    // set aside anyway.
    if (!copy_for_damaged_record) return;
    copy_for_damaged_record = false;
    const std::string path = path_disk_data(RECORDS_NAME);
    std::vector<u8> bytes(RECORD_BLOCK_SIZE);
    OpenedFile f = file_open_checked(path, RECORD_BLOCK_SIZE);
    FileSave kept(EIO);
    if (f.status == FileOpen::ok && std::fread(bytes.data(), 1, bytes.size(), f.file.get()) == f.size) {
        bytes.resize(static_cast<std::size_t>(f.size));
        kept = file_keep_copy(path, bytes, RECORDS_MODE);
    }
    if (kept.saved()) {
        file_problem_tell(path, "a damaged record was reset; the file as it was is kept as " +
                                    shown_kept_name(path, kept.kept_as));
        return;
    }
    // The file still holds the record as it was: the save keeps it first,
    // or, where it still cannot, leaves it as it is.
    keep_old_file = true;
    const std::string why =
        kept.refused == FileSave::Refused::no_kept_name ? "" : std::string(": ") + std::strerror(kept.error);
    file_problem_tell(path, "a damaged record was reset, and no copy of the file as it was could be kept" + why +
                                "; it is left as it is, and " + kept_aside_words(path, "before new records are saved"));
}
