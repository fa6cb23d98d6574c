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
#include "shell/file_open.h"
#include "shell/paths.h"
#include "shell/session_state.h"
#include "shell/sound_output.h"

u32 snd_size = 0;
u32& rooftop_court = game_var<u32>("rooftop_court");
Bitmap court_bitmap;
s32 court_loaded = -2;

namespace {

enum class Read { missing, refused, short_file, ok };

template <class V>
void release(V& v) {
    V().swap(v);
}

// Reads the n bytes of the data file into out; a file that holds fewer is
// short, and a larger one is not of its format: refused (and told).
Read read_exact(const char* name, void* out, std::size_t n) {
    OpenedFile f = data_file_open(name, n);
    if (f.status == FileOpen::missing) return Read::missing;
    if (f.status != FileOpen::ok) return Read::refused;
    return std::fread(out, 1, n, f.file.get()) == n ? Read::ok : Read::short_file;
}

struct Whole {
    Read result;
    std::vector<u8> bytes;
};

// The whole data file, refused (and told) when it is larger than max_bytes,
// is no regular file, or cannot be held in memory.
Whole read_whole(const char* name, std::uint64_t max_bytes) {
    OpenedFile f = data_file_open(name, max_bytes);
    if (f.status == FileOpen::missing) return {Read::missing, {}};
    if (f.status != FileOpen::ok) return {Read::refused, {}};
    Whole w{Read::ok, {}};
    try {
        w.bytes.resize(static_cast<std::size_t>(f.size));
    } catch (const std::bad_alloc&) {
        data_file_memory_tell(name);
        return {Read::refused, {}};
    }
    if (std::fread(w.bytes.data(), 1, w.bytes.size(), f.file.get()) != w.bytes.size()) {
        file_problem_tell(path_find_data(name), "could not be read whole");
        return {Read::short_file, {}};
    }
    return w;
}

// The most a "Glob.SLZ" can hold: it is read to end 16 bytes beyond the
// decoded block, and no byte of it may lie before the block's start.
std::uint64_t glob_stream_max() { return std::uint64_t(glob_size) + 16; }

// The most a "PFramP8B.mrg" can hold: every chunk a header and a stream of
// literals filling a frame slot.
constexpr std::uint64_t FRAME_CHUNKS_MAX =
    std::uint64_t(PLAYER_FRAME_COUNT) * (p8b_header_size + lz_encode_bound(FRAME_SLOT_BYTES));

}  // namespace

int glob_load() {
    try {
        glob_data.assign(std::size_t(glob_size) + 20, 0);
    } catch (const std::bad_alloc&) {
        data_file_memory_tell(path_find_data("Glob.SLZ").empty() ? "Glob.bin" : "Glob.SLZ");
        return 0;
    }
    Whole slz = read_whole("Glob.SLZ", glob_stream_max());
    if (slz.result == Read::ok) {
        auto n = lz_decode(slz.bytes.data(), slz.bytes.size(), glob_data.data(), glob_size);
        if (n && *n == glob_size) return 1;
        file_problem_tell(path_find_data("Glob.SLZ"), "damaged");
    } else if (slz.result == Read::missing) {
        switch (read_exact("Glob.bin", glob_data.data(), glob_size)) {
        case Read::ok: return 1;
        case Read::missing: data_file_missing_tell("Glob.bin"); break;
        case Read::short_file:
            file_problem_tell(path_find_data("Glob.bin"), "shorter than " + std::to_string(glob_size) + " bytes");
            break;
        case Read::refused: break;
        }
    }
    error_text = "ERROR: Unable to read datafile - GLOB.BIN";
    return 0;
}

void sound_samples_load() {
    try {
        snd_data.assign(snd_size, 0);
        switch (read_exact("SND.bin", snd_data.data(), snd_size)) {
        case Read::missing:
        case Read::ok: break;
        case Read::short_file:
            file_problem_tell(path_find_data("SND.bin"), "shorter than " + std::to_string(snd_size) + " bytes");
            [[fallthrough]];
        case Read::refused: release(snd_data); break;
        }
    } catch (const std::bad_alloc&) {
        data_file_memory_tell("SND.bin");
        release(snd_data);
    }
}

namespace {

enum class Walk { ok, damaged, too_large };

// Notes every frame's chunk in its record, checking that each chunk lies
// inside the file and decodes to exactly stride x height bytes that fit a
// frame slot.
Walk walk_frame_chunks() {
    static u8 slot[FRAME_SLOT_BYTES];  // not from the heap: memory cannot run out here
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
                           slot, pixels);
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
    const char* ofs_error = "ERROR: Unable to read datafile - PFRAMOFS.MRG";
    try {
        frame_records.assign(PLAYER_FRAME_COUNT, FrameRecord{});
    } catch (const std::bad_alloc&) {
        data_file_memory_tell("PlyrFrms\\PFramOFS.mrg");
        error_text = ofs_error;
        return 0;
    }
    switch (read_exact("PlyrFrms\\PFramOFS.mrg", frame_records.data(), PLAYER_FRAME_COUNT * sizeof(FrameRecord))) {
    case Read::ok:
    case Read::short_file: break;
    case Read::missing: data_file_missing_tell("PlyrFrms\\PFramOFS.mrg"); [[fallthrough]];
    case Read::refused:
        error_text = ofs_error;
        return 0;
    }
    const char* p8b_error = "ERROR: Unable to read datafile - PFRAMP8B.MRG";
    Whole chunks = read_whole("PlyrFrms\\PFramP8B.mrg", FRAME_CHUNKS_MAX);
    if (chunks.result != Read::ok) {
        if (chunks.result == Read::missing) data_file_missing_tell("PlyrFrms\\PFramP8B.mrg");
        error_text = p8b_error;
        return 0;
    }
    frame_chunks = std::move(chunks.bytes);
    const Walk walk = walk_frame_chunks();
    if (walk == Walk::ok) return 1;
    file_problem_tell(path_find_data("PlyrFrms\\PFramP8B.mrg"),
                      walk == Walk::damaged ? "damaged" : "a frame larger than a frame slot");
    // A frame too large gets the session's graphics message.
    if (walk == Walk::damaged) error_text = p8b_error;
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

void p8b_load(const char* name, Bitmap& bm, void (*reader)(std::FILE*, Bitmap&), bool needed) {
    OpenedFile f = data_file_open(name, P8B_FILE_MAX);
    bm.bitmap_release();
    if (f.status == FileOpen::ok) {
        try {
            reader(f.file.get(), bm);
        } catch (const std::bad_alloc&) {
            data_file_memory_tell(name);
            return;
        }
    }
    if (f.status == FileOpen::missing && needed) data_file_missing_tell(name);
    else if (f.status == FileOpen::ok && !bm.pixels)
        file_problem_tell(path_find_data(name), "not a picture this game can read");
}

int court_image_load() {
    if (static_cast<s32>(rooftop_court) == court_loaded) return 1;
    const char* name = rooftop_court ? "bkcb.p8b" : "bkca.p8b";
    p8b_load(name, court_bitmap, image_read, true);
    if (!court_bitmap.pixels) {
        quit_game = 1;
        error_text = "ERROR: Unable to load court image";
        return 0;
    }
    court_loaded = static_cast<s32>(rooftop_court);
    return 1;
}
