// Every loader over a file of the kind and apparent size the input chooses:
// a regular file whose bytes the input gives and whose length it then sets
// (cut short, or stretched with a hole up to a terabyte), a folder, or a
// FIFO with no writer. The loader returns at once with its data or its
// failure, and never allocates by a size the file's format does not allow
// (libFuzzer's malloc limit stops the run on any such allocation).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "runtime/memory.h"
#include "shell/config_file.h"
#include "shell/data_files.h"
#include "shell/data_store.h"
#include "shell/dynimg.h"
#include "shell/input.h"
#include "shell/records_file.h"
#include "shell/session.h"
#include "shell/session_state.h"

namespace {

enum Kind : std::uint8_t { regular, folder_kind, fifo, kinds };

struct Target {
    const char* name;  // in GameData, '/' between folders
    void (*load)();
};

void check_glob() {
    const int loaded = glob_load();
    FUZZ_CHECK(loaded || error_text == "ERROR: Unable to read datafile - GLOB.BIN");
}
void check_samples() {
    sound_samples_load();
    FUZZ_CHECK(snd_data.empty() || snd_data.size() == snd_size);
}
void check_frames() {
    if (!player_frames_load())
        FUZZ_CHECK(error_text.empty() || error_text == "ERROR: Unable to read datafile - PFRAMOFS.MRG" ||
                   error_text == "ERROR: Unable to read datafile - PFRAMP8B.MRG");
}
void check_court() {
    court_loaded = -2;
    rooftop_court = 0;
    FUZZ_CHECK(court_image_load() == (court_bitmap.pixels ? 1 : 0));
    court_bitmap.bitmap_release();
}
void check_heads() {
    if (dynimg_open()) dynimg_load(1);
    dynimg_close();
}
void check_records() {
    game_ram_clear();
    records_load();
    FUZZ_CHECK(records_save());
}
void check_config() {
    input_init();
    cfg_load_mode();
    cfg_load_controls();
    for (const ControlRecord& c : control_records) FUZZ_CHECK(c.poll_flag == CONTROL_POLLED);
}

const Target targets[] = {
    {"Glob.SLZ", check_glob},
    {"Glob.bin", check_glob},
    {"SND.bin", check_samples},
    {"PlyrFrms/PFramOFS.mrg", check_frames},
    {"PlyrFrms/PFramP8B.mrg", check_frames},
    {"bkca.p8b", check_court},
    {"gHD.bin", check_heads},
    {"RECORD.bin", check_records},
    {"config.cfg", check_config},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    static const bool tables = [] {
        shell_tables_install();
        return true;
    }();
    (void)tables;
    folder.clear({"PlyrFrms", "Music"});
    FuzzInput in(data, size);
    const Target& t = targets[in.take<std::uint8_t>() % std::size(targets)];
    const Kind kind = static_cast<Kind>(in.take<std::uint8_t>() % kinds);
    // Up to 2^40 bytes: far beyond memory, well within what a sparse file
    // on tmpfs may claim.
    const std::uint64_t length = in.take<std::uint64_t>() & ((std::uint64_t{1} << 40) - 1);
    const auto bytes = in.rest();
    const std::string path = folder.path(t.name);
    switch (kind) {
    case regular:
        folder.write(t.name, bytes.data(), bytes.size());
        if (::truncate(path.c_str(), static_cast<off_t>(length)) != 0) std::abort();
        break;
    case folder_kind:
        if (::mkdir(path.c_str(), 0700) != 0) std::abort();
        break;
    case fifo:
        if (::mkfifo(path.c_str(), 0600) != 0) std::abort();
        break;
    case kinds: break;
    }
    // Small blocks, so the loaders that read every byte they take stay fast.
    glob_size = 1 + static_cast<u32>(length % 4096);
    snd_size = 1 + static_cast<u32>(length % 4096);
    error_text.clear();
    quit_game = 0;
    t.load();
    data_free_all();
    return 0;
}
