// "RECORD.bin" of any content through records_load and records_save: what
// could be read is in the block as it was (an empty file is a missing one:
// the default records), the save writes the block whole, a damaged file is
// kept aside, and no temporary is left behind.
#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "runtime/memory.h"
#include "shell/records_file.h"
#include "shell/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    static const bool tables = [] {  // the default records come from them
        shell_tables_install();
        return true;
    }();
    (void)tables;
    folder.clear();
    folder.write("RECORD.bin", data, size);
    game_ram_clear();
    records_load();
    const std::uint8_t* block = mem_read_span(record_block, RECORD_BLOCK_SIZE);
    const bool whole = size == RECORD_BLOCK_SIZE || size == 0;
    if (size == 0) {
        FUZZ_CHECK(folder.read("RECORD.bin") == std::vector<std::uint8_t>(block, block + RECORD_BLOCK_SIZE));
    } else {
        const std::size_t n = std::min(size, RECORD_BLOCK_SIZE);
        FUZZ_CHECK(std::memcmp(block, data, n) == 0);
        FUZZ_CHECK(std::all_of(block + n, block + RECORD_BLOCK_SIZE, [](std::uint8_t b) { return b == 0; }));
    }
    FUZZ_CHECK(folder.platform().message_boxes.size() == (whole ? 0u : 1u));

    FUZZ_CHECK(records_save());
    const auto saved = folder.read("RECORD.bin");
    FUZZ_CHECK(saved.size() == RECORD_BLOCK_SIZE && std::memcmp(saved.data(), block, RECORD_BLOCK_SIZE) == 0);
    auto names = folder.names();
    std::sort(names.begin(), names.end());
    if (whole) {
        FUZZ_CHECK(names == std::vector<std::string>{"RECORD.bin"});
    } else {
        FUZZ_CHECK((names == std::vector<std::string>{"RECORD.bin", "RECORD.bin.bad"}));
        FUZZ_CHECK(folder.read("RECORD.bin.bad") == std::vector<std::uint8_t>(data, data + size));
    }
    return 0;
}
