#include "shell/data_files.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "codec/lz.h"
#include "codec/p8b.h"
#include "runtime/memory.h"
#include "shell/data_store.h"
#include "shell/display.h"
#include "shell/paths.h"
#include "shell/session_state.h"
#include "shell/sound_output.h"

u32 snd_size = 0;
u32& rooftop_court = game_var<u32>("rooftop_court");
Bitmap court_bitmap;
s32 court_loaded = -2;

namespace {

enum class Read { missing, short_file, ok };

template <class V>
void release(V& v) {
    V().swap(v);
}

// Reads exactly n bytes from the start of the data file into out; a file
// that holds fewer is short.
Read read_exact(const char* name, void* out, std::size_t n) {
    std::string path = path_find_data(name);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) return Read::missing;
    std::size_t got = std::fread(out, 1, n, f);
    std::fclose(f);
    return got == n ? Read::ok : Read::short_file;
}

// The whole data file; nullopt when it does not open or cannot be read.
std::optional<std::vector<u8>> read_whole(const char* name) {
    std::string path = path_find_data(name);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::optional<std::vector<u8>> data;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0 && (size = std::ftell(f)) >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        data.emplace(static_cast<std::size_t>(size));
        if (std::fread(data->data(), 1, data->size(), f) != data->size()) data.reset();
    }
    std::fclose(f);
    return data;
}

}  // namespace

int glob_load() {
    try {
        glob_data.assign(std::size_t(glob_size) + 20, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (auto slz = read_whole("Glob.SLZ")) {
        auto n = lz_decode(slz->data(), slz->size(), glob_data.data(), glob_size);
        if (n && *n == glob_size) return 1;
    } else if (read_exact("Glob.bin", glob_data.data(), glob_size) == Read::ok) {
        return 1;
    }
    error_text = "ERROR: Unable to read datafile - GLOB.BIN";
    return 0;
}

void sound_samples_load() {
    try {
        snd_data.assign(snd_size, 0);
        if (read_exact("SND.bin", snd_data.data(), snd_size) == Read::short_file) release(snd_data);
    } catch (const std::bad_alloc&) {
        release(snd_data);
    }
}

namespace {

enum class Walk { ok, damaged, too_large };

// Notes every frame's chunk in its record, checking that each chunk lies
// inside the file and decodes to exactly stride x height bytes that fit a
// frame slot.
Walk walk_frame_chunks() {
    std::vector<u8> slot(FRAME_SLOT_BYTES);
    std::size_t offset = 0;
    for (u32 k = 0; k < PLAYER_FRAME_COUNT; ++k) {
        std::size_t left = frame_chunks.size() - offset;
        if (left < p8b_header_size) return Walk::damaged;
        P8bHeader h = p8b_parse_header(&frame_chunks[offset]);
        if (h.size < p8b_header_size || h.size > left) return Walk::damaged;
        if (h.stride <= 0 || h.height <= 0) return Walk::damaged;
        std::size_t pixels = std::size_t(h.stride) * std::size_t(h.height);
        if (pixels > FRAME_SLOT_BYTES) return Walk::too_large;
        auto n = lz_decode(&frame_chunks[offset + p8b_header_size], h.size - p8b_header_size,
                           slot.data(), pixels);
        if (!n || *n != pixels) return Walk::damaged;
        frame_records[k].chunk = static_cast<u32>(offset);
        offset += h.size;
    }
    return Walk::ok;
}

}  // namespace

int player_frames_load() {
    // Only the chunk word of each record is used, and the walk below sets
    // it: a short file is as good as a whole one.
    frame_records.assign(PLAYER_FRAME_COUNT, FrameRecord{});
    if (read_exact("PlyrFrms\\PFramOFS.mrg", frame_records.data(), PLAYER_FRAME_COUNT * sizeof(FrameRecord)) ==
        Read::missing) {
        error_text = "ERROR: Unable to read datafile - PFRAMOFS.MRG";
        return 0;
    }
    const char* p8b_error = "ERROR: Unable to read datafile - PFRAMP8B.MRG";
    try {
        auto chunks = read_whole("PlyrFrms\\PFramP8B.mrg");
        if (!chunks) {
            error_text = p8b_error;
            return 0;
        }
        frame_chunks = std::move(*chunks);
    } catch (const std::bad_alloc&) {
        error_text = p8b_error;
        return 0;
    }
    switch (walk_frame_chunks()) {
    case Walk::ok: return 1;
    case Walk::damaged: error_text = p8b_error; return 0;
    case Walk::too_large: return 0;  // the session reports the graphics message
    }
    return 0;
}

int data_load_all() {
    if (!glob_load()) {
        data_free_all();
        return 0;
    }
    if (sound_ready) sound_samples_load();
    if (!player_frames_load()) {
        data_free_all();
        return 0;
    }
    return 1;
}

void data_free_all() {
    release(frame_chunks);
    release(glob_data);
    release(snd_data);
}

namespace {

// A 15-bit colour as a pixel of a display layout other than 5:5:5 and 5:6:5.
u16 display_from_15bit(u16 c) {
    u16 d = display_colour(static_cast<u8>((c >> 7) & 0xF8), static_cast<u8>((c >> 2) & 0xF8),
                           static_cast<u8>((c << 3) & 0xF8));
    return d == 0 && c != 0 ? lowest_blue_step() : d;
}

}  // namespace

void palette_block_convert(Addr palette_table) {
    if (mem_u16(palette_table) == 0) return;
    set_u16(palette_table, 0);
    if (pixel_format_kind == 1) return;  // 5:5:5: the colours are display colours already
    Addr p = palette_table + 2;
    for (u16 count; !((count = mem_u16(p)) & 0x8000); p += 2 + 2u * count) {
        u8* colours = mem_write_span(p + 2, 2u * count);
        for (u16 i = 0; i < count; ++i) {
            u16 c;
            std::memcpy(&c, colours + 2 * i, 2);
            c = pixel_format_kind == 2 ? static_cast<u16>((c & 0x001F) | ((c & 0x7FE0) << 1))
                                       : display_from_15bit(c);
            std::memcpy(colours + 2 * i, &c, 2);
        }
    }
}

int court_image_load() {
    if (static_cast<s32>(rooftop_court) == court_loaded) return 1;
    std::string path = path_find_data(rooftop_court ? "bkcb.p8b" : "bkca.p8b");
    image_load(path.c_str(), court_bitmap);
    if (!court_bitmap.pixels) {
        quit_game = 1;
        error_text = "ERROR: Unable to load court image";
        return 0;
    }
    court_loaded = static_cast<s32>(rooftop_court);
    return 1;
}
