// The Glob block's loader over any "Glob.SLZ" (or, by the first byte,
// "Glob.bin") for a block size the input names: the block is loaded whole
// or the GLOB.BIN error is set, and nothing beyond the block is written.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "shell/data_files.h"
#include "shell/session_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    folder.clear();
    FuzzInput in(data, size);
    const bool raw = in.take<std::uint8_t>() & 1;
    glob_size = 1 + in.take<std::uint16_t>();
    const auto file = in.rest();
    folder.write(raw ? "Glob.bin" : "Glob.SLZ", file.data(), file.size());
    error_text.clear();
    const int loaded = glob_load();
    FUZZ_CHECK(glob_data.size() == glob_size + 20u);
    FUZZ_CHECK(std::all_of(glob_data.end() - 20, glob_data.end(), [](std::uint8_t b) { return b == 0; }));
    if (loaded) {
        FUZZ_CHECK(error_text.empty());
        if (raw) FUZZ_CHECK(std::equal(glob_data.begin(), glob_data.begin() + glob_size, file.begin()));
    } else {
        FUZZ_CHECK(error_text == "ERROR: Unable to read datafile - GLOB.BIN");
        FUZZ_CHECK(!raw || file.size() != glob_size);
    }
    data_free_all();
    FUZZ_CHECK(glob_data.empty());
    return 0;
}
