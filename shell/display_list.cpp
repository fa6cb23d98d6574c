#include "shell/display_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "codec/lz.h"
#include "content/image_headers.h"
#include "content/scale_tables.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "shell/court.h"
#include "shell/data_store.h"
#include "shell/dynimg.h"
#include "shell/picture_copies.h"

SpriteRecord sprite_records[SPRITE_COUNT];
int sprite_count = 0;
SpriteRecord* frame_slot_records[FRAME_SLOTS];
s32 frame_slot_frame[FRAME_SLOTS];
s32 frame_slot_cache[FRAME_SLOTS] = {-1, -1, -1, -1};
u8 frame_slot_buffers[FRAME_SLOTS][FRAME_SLOT_BYTES];
u32& draw_counter = game_var<u32>("draw_counter");
Addr flash_palette = 0;
namespace {
PixelBlock loaded_head_view(u32 n) {
    auto px = dynimg_pixels(n);
    return {px.data(), px.size()};
}
}  // namespace
PixelBlock (*head_view_source)(u32 n) = loaded_head_view;

namespace {

u32& preview_body_object = game_var<u32>("preview_body_object");
u32& preview_head_object = game_var<u32>("preview_head_object");

std::vector<std::unique_ptr<u8[]>> kept_pixels;

// The colours of each palette in game memory (the ones the game rewrites
// as it runs: cycles, highlights, banners, the preview's) that this frame's
// records draw with, as they were when the list was built. A frame the game
// is behind with is drawn over several passes and ticks run between them:
// a palette one of them rewrites must not reach pictures of the tick
// before. The table image's palettes stay as they are.
u16 palette_copies[SPRITE_COUNT][256];
int palette_copies_used = 0;
std::unordered_map<Addr, const u16*> palette_copy_of;

const u16* frame_palette(Addr palette, const u16* live) {
    if (palette == flash_palette || palette < MEM_LOW || palette >= GAME_RAM_END) return live;
    auto [at, fresh] = palette_copy_of.try_emplace(palette, live);
    if (fresh && palette_copies_used < SPRITE_COUNT) {  // one per record at most
        u16* copy = palette_copies[palette_copies_used++];
        std::memcpy(copy, live, sizeof palette_copies[0]);
        at->second = copy;
    }
    return at->second;
}

// Player frames decoded so far, by frame number, for the player-frame data
// they came from: a slot that changes to a frame seen before copies it from
// here instead of decoding it again. Bounded so that a headless program
// stays well inside its memory budget; past the bound frames are decoded
// each time as before.
struct FrameStore {
    static constexpr std::size_t BUDGET = 24u << 20;
    std::vector<std::vector<u8>> frames;  // empty: not stored
    std::size_t bytes = 0;
    const u8* data = nullptr;
    std::size_t data_size = 0;

    void clear() {
        frames.clear();
        bytes = 0;
        data = nullptr;
        data_size = 0;
    }
    // The stored frame n, or null; forgets everything when the frame data changed.
    const std::vector<u8>* find(s32 n) {
        if (data != frame_chunks.data() || data_size != frame_chunks.size()) {
            clear();
            data = frame_chunks.data();
            data_size = frame_chunks.size();
        }
        if (static_cast<std::size_t>(n) >= frames.size() || frames[n].empty()) return nullptr;
        return &frames[n];
    }
    // A frame there is no memory for is not stored: it is decoded again
    // when it comes back.
    void keep(s32 n, const u8* decoded, std::size_t size) {
        if (bytes + size > BUDGET) return;
        try {
            if (frames.size() <= static_cast<std::size_t>(n)) frames.resize(n + 1);
            frames[n].assign(decoded, decoded + size);
        } catch (const std::bad_alloc&) {
            return;
        }
        bytes += size;
    }
};
FrameStore frame_store;

// Creation flags and draw-control bits the builder reads.
constexpr u32 CF_MODEL_PART = 1u << 6;
constexpr u32 CF_COURT = 1u << 8;
constexpr u32 CF_PARITY_X = 1u << 9;
constexpr u32 CF_UNSCALED = 1u << 12;
constexpr u32 CF_SCREEN_FIXED = 1u << 13;
constexpr u32 DC_PALETTE = 1u << 1;
constexpr u32 DC_FLASH = 1u << 3;
constexpr u32 DC_MIRROR_X = 1u << 4;
constexpr u32 DC_MIRROR_Y = 1u << 5;

// Which kinds of graphics address a conversion accepts.
enum Accept : unsigned { GLOB = 1, HEAD_VIEW = 2, PLAYER_FRAME = 4 };

struct Source {
    const u8* pixels;  // null for a player frame (decoded later)
    const u16* palette;
    s32 frame;         // player-frame number, or -1
    s32 width, height;
};

// The one resolver of graphics addresses: the address must be of an
// accepted kind, in range, loaded, with width x height inside its block,
// and the palette must be present. Otherwise the object is not drawn.
bool resolve_source(u32 ref, u32 size, Addr palette, unsigned accept, Source& out) {
    out.width = static_cast<s32>(size & 0xFFFF);
    out.height = static_cast<s32>(size >> 16);
    out.frame = -1;
    out.pixels = nullptr;
    if (out.width == 0 || out.height == 0) return false;
    out.palette = palette_host(palette);
    if (!out.palette) return false;
    out.palette = frame_palette(palette, out.palette);
    const u64 bytes = u64(out.width) * u64(out.height);
    switch (graphics_kind(ref)) {
    case GraphicsKind::NotLoaded:
        return false;
    case GraphicsKind::BlockOffset: {
        if (!(accept & GLOB)) return false;
        out.pixels = glob_pixels(ref, bytes);
        return out.pixels != nullptr;
    }
    case GraphicsKind::HeadView: {
        u32 n = graphics_head_view(ref);
        if (!(accept & HEAD_VIEW) || (ref & 0xFFFF) || n >= HEAD_VIEW_COUNT || !head_view_source)
            return false;
        PixelBlock b = head_view_source(n);
        if (!b.data || bytes > b.size) return false;
        out.pixels = b.data;
        return true;
    }
    case GraphicsKind::PlayerFrame:
        if (!(accept & PLAYER_FRAME) || ref >= PLAYER_FRAME_COUNT) return false;
        out.frame = static_cast<s32>(ref);
        return true;
    }
    return false;
}

SpriteRecord& emit(const Source& s, u8 mode, s32 x, s32 y) {
    SpriteRecord& r = sprite_records[sprite_count++];
    r.mode = mode;
    r.flips = 0;
    r.pixels = s.pixels;
    r.stride = s.width;
    r.x = x;
    r.y = y;
    r.width = s.width;
    r.height = s.height;
    r.palette = s.palette;
    r.x_scale = r.y_scale = 0;
    return r;
}

// Mode 3 at (x, y), through the object's palette or the flash palette.
void convert_unscaled(const ObjectRecord& o, s32 x, s32 y) {
    Addr pal = o.draw_control & DC_FLASH ? flash_palette
             : o.draw_control & DC_PALETTE ? o.palette : 0;
    Source s;
    if (!resolve_source(o.pixels, o.size, pal, GLOB | HEAD_VIEW, s)) return;
    u8 flips = 0;
    if (o.draw_control & DC_MIRROR_X) x += s.width - 1, flips |= BLIT_FLIP_X;
    if (o.draw_control & DC_MIRROR_Y) y += s.height - 1, flips |= BLIT_FLIP_Y;
    emit(s, BLIT_PALETTE, x, y).flips = flips;
}

SpriteRecord* convert_scaled(const ObjectRecord& o, unsigned accept, s32 x, s32 y, s32 xs, s32 ys,
                             Source& s) {
    if (!resolve_source(o.pixels, o.size, o.palette, accept, s)) return nullptr;
    SpriteRecord& r = emit(s, BLIT_SCALED, x, y);
    r.x_scale = xs;
    r.y_scale = ys;
    return &r;
}

void claim_slot(int k, SpriteRecord* r, const Source& s) {
    frame_slot_records[k] = r;
    frame_slot_frame[k] = s.frame;
}

void convert_model_part(Addr a, const ObjectRecord& o) {
    const s32 x = o.x >> 16, y = o.y >> 16;
    const s32 xs = s32(o.scale_pair & 0xFFFF) << 4, ys = s32(o.scale_pair >> 16) << 4;
    Source s;
    if (a == preview_body_object) {
        if (SpriteRecord* r = convert_scaled(o, PLAYER_FRAME, x, y, xs, ys, s)) claim_slot(0, r, s);
    } else if (a == preview_head_object) {
        convert_scaled(o, HEAD_VIEW, x, y, xs, ys, s);
    }
}

void convert_court(Addr a, ObjectRecord& o, s32 cx, s32 cy) {
    const s32 depth = (o.z >> 16) + o.depth_adjust;
    const s32 dx = static_cast<s32>(static_cast<u32>(o.x) + static_cast<u32>(o.scaled_anchor_x) -
                                    0xC80000u - (static_cast<u32>(cx) << 16)) >> 5;
    const s32 p = static_cast<s32>(static_cast<u32>(depth - 391) * static_cast<u32>(dx));
    s32 x = (((p >> 1) + (p >> 7)) >> 19) + 200 - (o.scaled_anchor_x >> 16);
    const s32 r = std::max(depth - 894, 0);
    const s32 y = ((o.y >> 16) - cy) + 70 + (r >> 1) - (r >> 3);

    if (o.creation_flags & CF_UNSCALED) return convert_unscaled(o, x, y);
    if (o.creation_flags & CF_PARITY_X) return convert_unscaled(o, (x & ~1) + (draw_counter & 1), y);

    o.scale_pair = (static_cast<u32>(y) << 16) | (static_cast<u32>(x) & 0xFFFF);
    // A vertical mirror is not supported here: such an object is drawn unmirrored.
    if (!(o.draw_control & DC_PALETTE)) return;
    const Addr row = o.scale_table + 8u * scale_row_of_depth(depth);
    const s32 xs = s32(mem_u16(row + 4)) << 4, ys = s32(mem_u16(row + 6)) << 4;
    int slot = -1;
    for (int k = 0; k < FRAME_SLOTS; ++k)
        if (player_objects[k] == a) slot = k;
    Source s;
    SpriteRecord* rec = convert_scaled(o, GLOB | HEAD_VIEW | (slot >= 0 ? unsigned{PLAYER_FRAME} : 0u), x, y,
                                       xs, ys, s);
    if (!rec) return;
    if (o.draw_control & DC_MIRROR_X) {
        rec->x += s.width - 1;  // the source width, whatever the drawn width
        rec->flips = BLIT_FLIP_X;
    }
    if (s.frame >= 0) claim_slot(slot, rec, s);
}

void convert(Addr a, s32 cx, s32 cy) {
    ObjectRecord& o = obj_record(a);
    const u32 f = o.creation_flags;
    if (f & CF_MODEL_PART) {
        if (!(f & CF_UNSCALED)) return convert_model_part(a, o);
        s32 shift = o.scale_table ? mem_s16(o.scale_table) : 0;
        return convert_unscaled(o, (o.x >> 16) - shift, (o.y >> 16) - cy);
    }
    if (f & CF_COURT) return convert_court(a, o, cx, cy);
    if (!(match_display & 1) && o.id >= 0x700 && o.id <= 0x7FF && o.scale_pair != 0x01000100) {
        Source s;
        convert_scaled(o, GLOB, o.x >> 16, o.y >> 16, s32(o.scale_pair & 0x0FFF) << 8,
                       s32((o.scale_pair >> 12) & 0xFFFF) << 4, s);
        return;
    }
    const bool fixed = f & CF_SCREEN_FIXED;
    convert_unscaled(o, (o.x >> 16) - (fixed ? 0 : cx), (o.y >> 16) - (fixed ? 0 : cy));
}

// Sort key test: is `other` at or below `ins` in (depth, y)? Integer parts
// only, unless the inserted object's integer depth is 0.
bool key_at_or_below(const ObjectRecord& other, const ObjectRecord& ins) {
    const u32 mask = (ins.z >> 16) == 0 ? 0xFFFFFFFFu : 0xFFFF0000u;
    const s32 oz = s32(u32(other.z) & mask), iz = s32(u32(ins.z) & mask);
    const s32 oy = s32(u32(other.y) & mask), iy = s32(u32(ins.y) & mask);
    return oz < iz || (oz == iz && oy <= iy);
}

Addr palette_entry(Addr table, int n) {
    Addr p = table + 2;
    for (int i = 0; i < n && !(palette_count(p) & 0x8000); ++i) p = palette_next(p);
    return palette_count(p) & 0x8000 ? 0 : p;
}

}  // namespace

void sprite_pixels_keep(std::unique_ptr<u8[]> buffer) { kept_pixels.push_back(std::move(buffer)); }

void drawing_palettes_bind(Addr palette_table) {
    flash_palette = palette_colours(palette_entry(palette_table, 5));
    court_default_palette = palette_colours(palette_entry(palette_table, 333));
}

const u16* palette_host(Addr colours) {
    if (!colours || (colours & 1) || !mem_detail::valid(colours, 512)) return nullptr;
    return reinterpret_cast<const u16*>(mem_detail::host(colours));
}

void sprite_pool_reset() {
    for (SpriteRecord& r : sprite_records) {
        r = SpriteRecord{};
        r.clip = 1;
    }
    sprite_count = 0;
    std::fill_n(frame_slot_records, FRAME_SLOTS, nullptr);
    std::fill_n(frame_slot_cache, FRAME_SLOTS, -1);
    frame_store.clear();
    picture_copies_clear();
}

void dlist_build() {
    kept_pixels.clear();  // the previous frame's records are all drawn
    palette_copy_of.clear();
    palette_copies_used = 0;
    draw_counter += 1;
    if (court_shown) court_shifts_update();

    // Insertion sort into a descending list.
    Addr sorted = 0;
    for (Addr a = object_list; a;) {
        ObjectRecord& o = obj_record(a);
        const Addr next = o.link;
        Addr prev = 0, at = sorted;
        while (at && !key_at_or_below(obj_record(at), o)) prev = at, at = obj_record(at).link;
        o.link = at;
        (prev ? obj_record(prev).link : sorted) = a;
        a = next;
    }

    sprite_count = 0;
    std::fill_n(frame_slot_records, FRAME_SLOTS, nullptr);
    const s32 cx = camera_x >> 16, cy = camera_y >> 16;
    object_list = 0;
    for (Addr a = sorted; a;) {
        ObjectRecord& o = obj_record(a);
        const Addr next = o.link;
        o.link = object_list;
        object_list = a;
        convert(a, cx, cy);
        a = next;
    }
}

void frame_slots_decode() {
    for (int k = 0; k < FRAME_SLOTS; ++k) {
        SpriteRecord* r = frame_slot_records[k];
        if (!r) continue;
        r->pixels = nullptr;  // drawn only from a good slot
        const s32 n = frame_slot_frame[k];
        if (n < 0 || static_cast<std::size_t>(n) >= frame_records.size()) continue;
        const u64 at = frame_records[n].chunk;
        if (at > frame_chunks.size() || frame_chunks.size() - at < 12) continue;
        const u8* chunk = frame_chunks.data() + at;
        u32 chunk_size;
        s16 stride;
        u16 height;
        std::memcpy(&chunk_size, chunk, 4);
        std::memcpy(&stride, chunk + 4, 2);
        std::memcpy(&height, chunk + 8, 2);
        if (chunk_size < 12 || chunk_size > frame_chunks.size() - at) continue;
        const u64 frame_bytes = u64(std::max<s16>(stride, 0)) * height;
        if (stride < r->width || height < r->height || frame_bytes > FRAME_SLOT_BYTES) continue;
        if (frame_slot_cache[k] != n) {
            frame_slot_cache[k] = -1;  // the buffer is being overwritten
            if (const std::vector<u8>* kept = frame_store.find(n)) {
                std::memcpy(frame_slot_buffers[k], kept->data(), kept->size());
            } else {
                auto got = lz_decode(chunk + 12, chunk_size - 12, frame_slot_buffers[k], FRAME_SLOT_BYTES);
                if (!got || *got < frame_bytes) continue;
                frame_store.keep(n, frame_slot_buffers[k], *got);
            }
            frame_slot_cache[k] = n;
        }
        r->pixels = frame_slot_buffers[k];
        r->stride = stride;
    }
}
