#include "shell/records_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "runtime/coderef.h"
#include "runtime/memory.h"
#include "shell/paths.h"

const Addr record_block = game_block("record_block", RECORD_BLOCK_SIZE);

namespace {

constexpr const char* RECORDS_NAME = "RECORD.bin";
constexpr const char* CAPTION = "ZBL SKYBRAWL";

// Set when the file on disk could not be loaded: it is moved aside before
// anything is written in its place.
bool keep_old_file = false;

void tell(const std::string& text) { platform().message_box(text, CAPTION, MsgBoxButtons::ok); }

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

// Moves the old file to the first free name "RECORD.bin.bad", ".bad1"...
bool set_old_file_aside(const std::string& path) {
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".bad" + (n ? std::to_string(n) : "");
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return true;
        return errno == ENOENT;  // nothing left to keep
    }
    return false;
}

bool write_all(int fd, const u8* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool file_replace(const std::string& path, std::span<const u8> data, mode_t mode) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void records_load() {
    std::string path = path_disk_data(RECORDS_NAME);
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
    bool ok = !keep_old_file || set_old_file_aside(path);
    if (ok) keep_old_file = false;
    ok = ok && file_replace(path, {mem_read_span(record_block, RECORD_BLOCK_SIZE), RECORD_BLOCK_SIZE},
                            S_IRUSR | S_IWUSR);
    if (!ok)
        tell("Unable to save the player records to RECORD.bin. The records file on disk has "
             "not been changed.");
    return ok;
}
