/*
 * Loads the pixels of head views from one open file on demand. Opening turns each header's pixels
 * word into a file offset kept here and puts the not-loaded marker in its place; loading reads the
 * pixels into a buffer and names it in the header, and unloading puts the marker back. The
 * offsets, the buffers and head_view_count are set up and dropped together, so a count of 0 keeps
 * the index checks out of the empty vectors.
 */
#include "shell/dynimg.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/image_headers.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "shell/display_list.h"
#include "shell/file_open.h"
#include "shell/paths.h"

Addr head_view_table = 0;
u32 head_view_table_extent = 0;
u32 head_view_count = 0;

namespace {

std::vector<u32> head_view_offsets;
std::vector<std::unique_ptr<u8[]>> loaded_images;
std::FILE* head_view_file = nullptr;
long head_view_file_length = 0;

ImageHeader& view_header(u32 index) {
    return mem_ref<ImageHeader>(head_view_table + index * sizeof(ImageHeader));
}

// The entry count comes from the table's extent, not head_view_count, so addresses are checked
// even while the file is closed. A header below the table is caught by the first test, as rel
// would wrap. With 18-byte headers, an offset of 36 is entry 2 and one of 40 is fatal.
u32 index_of(Addr header) {
    const u32 count = head_view_table_extent / sizeof(ImageHeader);
    const Addr rel = header - head_view_table;
    if (header < head_view_table || rel / sizeof(ImageHeader) >= count || rel % sizeof(ImageHeader))
        fatalf("Not a head view header: 0x%08X", header);
    return rel / sizeof(ImageHeader);
}

void forget_all() {
    head_view_offsets.clear();
    head_view_offsets.shrink_to_fit();
    loaded_images.clear();
    loaded_images.shrink_to_fit();
    head_view_count = 0;
}

}  // namespace

int dynimg_open() {
    // The pixels words can be turned into offsets only once, since the loop below overwrites them.
    // After dynimg_close they hold the marker, so the table image must be bound afresh before
    // another open.
    if (head_view_file) return 1;  // the offsets were taken already
    const u32 count = head_view_table_extent / sizeof(ImageHeader);
    if (!head_view_table || count == 0) return 0;
    try {
        head_view_offsets.assign(count, 0);
        loaded_images.resize(count);
    } catch (const std::bad_alloc&) {
        data_file_memory_tell("gHD.bin");
        forget_all();
        return 0;
    }
    // The offsets come from the table's size word, not the file's: in a
    // shorter file the views before the cut still load, a longer one reads
    // as a whole one. Views are read by seek, so a huge file costs nothing.
    const u32 file_size_word = mem_u32(head_view_table + count * sizeof(ImageHeader));
    OpenedFile f = data_file_open("gHD.bin");
    if (f.status != FileOpen::ok) {
        // data_file_open tells every refusal except a missing file, so that one is told here.
        if (f.status == FileOpen::missing) data_file_missing_tell("gHD.bin");
        forget_all();
        return 0;
    }
    const std::string table_size = "the table's " + std::to_string(file_size_word) + " bytes";
    if (f.size < file_size_word)
        file_problem_tell(path_find_data("gHD.bin"),
                          "shorter than " + table_size + ": head views past that point are not drawn");
    else if (f.size > file_size_word)
        file_problem_tell(path_find_data("gHD.bin"), "longer than " + table_size);
    // Ownership passes to the raw pointer, which dynimg_close closes.
    head_view_file = f.file.release();
    head_view_file_length = static_cast<long>(f.size);
    head_view_count = count;
    for (u32 i = 0; i < count; ++i) {
        ImageHeader& h = view_header(i);
        // The sum is unsigned and may wrap, so a word can count back from the end: 0xFFFFFF00 with
        // a size of 4096 gives 3840.
        head_view_offsets[i] = h.pixels + file_size_word;
        h.pixels = GRAPHICS_NOT_LOADED;
    }
    return 1;
}

void dynimg_load(u32 i) {
    // View 0 loaded would read as player frame 0.
    if (!head_view_file || i == 0 || i >= head_view_count || loaded_images[i]) return;
    ImageHeader& h = view_header(i);
    if (h.pixels != GRAPHICS_NOT_LOADED) return;
    const std::size_t n = std::size_t{h.width} * h.height;
    const u32 offset = head_view_offsets[i];
    // The sum is made in size_t, and a view ending exactly at the end of the file is accepted.
    if (n == 0 || head_view_file_length < 0 || offset + n > std::size_t(head_view_file_length)) return;
    std::unique_ptr<u8[]> buf(new (std::nothrow) u8[n]);
    if (!buf) return;
    if (std::fseek(head_view_file, long(offset), SEEK_SET) != 0 ||
        std::fread(buf.get(), 1, n, head_view_file) != n)
        return;
    // Buffer and header change only after a complete read, so a failed one leaves the view
    // unloaded and a later call can try again.
    loaded_images[i] = std::move(buf);
    h.pixels = graphics_of_head_view(i);
}

void dynimg_load_header(Addr header) { dynimg_load(index_of(header)); }

// List entries are 4-byte addresses, so k = 1 reads at list + 4 and k = 16 at list + 64.
void dynimg_load_set16(Addr list) {
    for (u32 k = 1; k <= 16; ++k) dynimg_load_header(mem_u32(list + 4 * k));
}

void dynimg_unload(u32 i) {
    if (i >= head_view_count || !loaded_images[i]) return;
    view_header(i).pixels = GRAPHICS_NOT_LOADED;
    // Sprites of the frame being drawn may still read it.
    sprite_pixels_keep(std::move(loaded_images[i]));
}

void dynimg_unload_header(Addr header) { dynimg_unload(index_of(header)); }

void dynimg_unload_all() {
    for (u32 i = 0; i < head_view_count; ++i) dynimg_unload(i);
}

void dynimg_close() {
    if (head_view_file) std::fclose(head_view_file);
    head_view_file = nullptr;
    // No header may keep naming a freed buffer.
    dynimg_unload_all();
    // Must follow the unloading, whose loop is bounded by the head_view_count cleared here.
    forget_all();
}

// The span does not own the pixels, so it should not be held across an unload.
std::span<const u8> dynimg_pixels(u32 i) {
    if (i >= head_view_count || !loaded_images[i]) return {};
    const ImageHeader& h = mem_cref<ImageHeader>(head_view_table + i * sizeof(ImageHeader));
    return {loaded_images[i].get(), std::size_t{h.width} * h.height};
}
