// "gHD.bin" of any content and length (the input's first word pads it out
// with zeros, or makes it exactly the size the table gives) under the game's
// own HeadViewTable: the file opens at any size, and each view tried loads
// with exactly its file bytes when it lies wholly inside the file or stays
// unloaded, and unloads again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "content/image_headers.h"
#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "runtime/memory.h"
#include "shell/display_list.h"
#include "shell/dynimg.h"
#include "shell/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    // The table as the image holds it: opening the file rewrites its headers.
    static std::vector<std::uint8_t> table = [] {
        shell_tables_install();
        const std::uint8_t* p = mem_read_span(head_view_table, head_view_table_extent);
        return std::vector<std::uint8_t>(p, p + head_view_table_extent);
    }();
    static const u32 file_size_word = mem_u32(head_view_table + head_view_table_extent);
    folder.clear();
    FuzzInput in(data, size);
    const std::uint32_t word = in.take<std::uint32_t>();
    const bool whole = word & 1;
    const std::size_t padded = whole ? file_size_word : word % (1u << 18);
    auto file = in.rest();
    if (whole && file.size() > padded) file.resize(padded);
    folder.write("gHD.bin", file.data(), file.size());
    if (padded > file.size() && ::truncate(folder.path("gHD.bin").c_str(), static_cast<off_t>(padded)) != 0)
        std::abort();
    const std::size_t length = std::max(padded, file.size());
    std::memcpy(mem_write_span(head_view_table, table.size()), table.data(), table.size());

    FUZZ_CHECK(dynimg_open() == 1);
    for (u32 i = 0; i < head_view_count; ++i) {
        ImageHeader h;
        std::memcpy(&h, table.data() + i * sizeof(ImageHeader), sizeof h);
        const std::size_t n = std::size_t{h.width} * h.height;
        const std::size_t offset = std::size_t{h.pixels} + file_size_word;
        // The views the input's bytes can reach, and the last one, which
        // ends at the file's end; reading all the file's zeros each time
        // would only slow the run.
        if ((offset & 0xFFFFFFFFu) >= (1u << 18) && i + 1 != head_view_count) continue;
        dynimg_load(i);
        const auto px = dynimg_pixels(i);
        if (i == 0 || n == 0 || (offset & 0xFFFFFFFFu) + n > length) {
            FUZZ_CHECK(px.empty());
            continue;
        }
        FUZZ_CHECK(px.size() == n);
        const std::size_t at = offset & 0xFFFFFFFFu;
        for (std::size_t k = 0; k < n; ++k) FUZZ_CHECK(px[k] == (at + k < file.size() ? file[at + k] : 0));
    }
    dynimg_unload_all();
    for (u32 i = 0; i < head_view_count; ++i) FUZZ_CHECK(dynimg_pixels(i).empty());
    dynimg_close();
    dlist_build();  // the next frame frees what the last one kept
    return 0;
}
