#include "shell/records_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "runtime/coderef.h"
#include "runtime/memory.h"
#include "shell/file_replace.h"
#include "shell/paths.h"
#include "shell/session.h"

const Addr record_block = game_block("record_block", RECORD_BLOCK_SIZE);

namespace {

constexpr const char* RECORDS_NAME = "RECORD.bin";
constexpr mode_t RECORDS_MODE = S_IRUSR | S_IWUSR;  // it holds PINs
const char* const NOT_SAVED =
    "Unable to save the player records to RECORD.bin. The records file on disk has not been changed.";

// Set when the file on disk could not be loaded: it is moved aside before
// anything takes its name.
bool keep_old_file = false;

void tell(const std::string& text) { platform().message_box(text, SHELL_CAPTION, MsgBoxButtons::ok); }

enum class ReadResult { missing, loaded, unreadable, wrong_size };

// Reads what the file holds, up to the block's size, into the block.
ReadResult read_records(const std::string& path, u8* block) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::missing : ReadResult::unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::unreadable;
    }
    std::size_t got = 0;
    bool failed = false;
    while (got < RECORD_BLOCK_SIZE) {
        ssize_t n = ::read(fd, block + got, RECORD_BLOCK_SIZE - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) return ReadResult::unreadable;
    if (got != RECORD_BLOCK_SIZE || st.st_size != static_cast<off_t>(RECORD_BLOCK_SIZE))
        return ReadResult::wrong_size;
    return ReadResult::loaded;
}

void install_defaults() {
    call_routine(code_ref("records_init"));
    call_routine(code_ref("team_records_reset"));
    call_routine(code_ref("world_records_reset"));
}

enum class Aside { moved, gone, failed };

// Moves the old file to the first free name "RECORD.bin.bad", ".bad1"...,
// which it names in `aside`.
Aside set_old_file_aside(const std::string& path, std::string& aside) {
    for (int n = 0; n < 1000; ++n) {
        aside = path + ".bad" + (n ? std::to_string(n) : "");
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return Aside::moved;
        return errno == ENOENT ? Aside::gone : Aside::failed;
    }
    return Aside::failed;
}

std::string file_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The damaged file is kept: the new records are written and flushed first,
// then the damaged file moves aside and the new one takes its name, so
// that no failure on the way leaves neither.
bool save_beside_damaged(const std::string& path, std::span<const u8> block) {
    std::optional<std::string> temp = file_write_temporary(path, block, RECORDS_MODE);
    if (!temp) {
        tell(NOT_SAVED);
        return false;
    }
    std::string aside;
    const Aside moved = set_old_file_aside(path, aside);
    if (moved == Aside::failed) {
        ::unlink(temp->c_str());
        tell(NOT_SAVED);
        return false;
    }
    if (!file_commit_temporary(*temp, path)) {
        if (moved == Aside::gone || ::rename(aside.c_str(), path.c_str()) == 0) {
            tell(NOT_SAVED);
        } else {
            tell("Unable to save the player records to RECORD.bin. The damaged records file has been kept as " +
                 file_name(aside) + ", and the game starts with new records next time.");
        }
        return false;
    }
    keep_old_file = false;
    return true;
}

}  // namespace

void records_load() {
    std::string path = path_disk_data(RECORDS_NAME);
    file_remove_stale_temporaries(path);
    u8* block = mem_write_span(record_block, RECORD_BLOCK_SIZE);
    keep_old_file = false;
    switch (read_records(path, block)) {
    case ReadResult::loaded:
        return;
    case ReadResult::missing:
        install_defaults();
        records_save();
        return;
    case ReadResult::unreadable:
        install_defaults();
        break;
    case ReadResult::wrong_size:
        // What could be read stays; the check words reset damaged records
        // when they are used.
        break;
    }
    keep_old_file = true;
    tell("The player records file RECORD.bin is damaged or cannot be read. It is left as "
         "it is, and is kept as RECORD.bin.bad (or the next free name) before new records "
         "are saved.");
}

bool records_save() {
    std::string path = path_disk_data(RECORDS_NAME);
    std::span<const u8> block{mem_read_span(record_block, RECORD_BLOCK_SIZE), RECORD_BLOCK_SIZE};
    if (keep_old_file) return save_beside_damaged(path, block);
    if (file_replace(path, block, RECORDS_MODE)) return true;
    tell(NOT_SAVED);
    return false;
}
