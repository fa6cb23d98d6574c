#include "shell/picture_copies.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "shell/data_store.h"

namespace {

struct Key {
    const u8* pixels;
    const u16* palette;
    s32 stride, width, height;
    bool mirrored;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        u64 h = reinterpret_cast<std::uintptr_t>(k.pixels) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<std::uintptr_t>(k.palette) + (h << 6) + (h >> 2);
        h ^= (u64(u32(k.width)) << 32 | u32(k.height)) + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h ^ (u64(u32(k.stride)) << 1 | k.mirrored));
    }
};

struct Entry {
    u16 palette[256];  // the colours the form was made with
    std::vector<u16> colours;
    std::vector<CopyRun> runs;
    std::vector<u32> row_runs;
    PictureCopy form;
};

// Plenty for every picture of a match many times over; past it the forms
// are all made afresh.
constexpr std::size_t BUDGET = 16u << 20;

// The entry last found under each of a few hash values, checked before
// the map: a frame looks up the same pictures as the frame before.
struct Recent {
    Key key{};
    Entry* entry = nullptr;
};

struct Cache {
    std::unordered_map<Key, Entry, KeyHash> entries;
    std::array<Recent, 1024> recent{};
    std::size_t bytes = 0;
    const u8* glob = nullptr;  // the Glob block the forms were made from
    std::size_t glob_bytes = 0;

    void forget_entries() {
        entries.clear();
        recent.fill({});
        bytes = 0;
    }
    void clear() {
        forget_entries();
        glob = nullptr;
        glob_bytes = 0;
    }
    Entry* find(const Key& key) {
        Recent& r = recent[KeyHash{}(key) % recent.size()];
        if (r.entry && r.key == key) return r.entry;
        auto it = entries.find(key);
        if (it == entries.end()) return nullptr;
        r = {key, &it->second};
        return r.entry;
    }
};
Cache cache;

// A picture broken into more runs than one per eight pixels is painted
// through the palette as before: copying a run costs more than a lookup.
constexpr std::size_t PIXELS_PER_RUN = 8;

void make_form(const SpriteRecord& r, bool mirrored, Entry& e) {
    const std::size_t n = std::size_t(r.width) * r.height;
    e.colours.assign(n, 0);
    e.runs.clear();
    e.row_runs.assign(std::size_t(r.height) + 1, 0);
    for (s32 y = 0; y < r.height; ++y) {
        const u8* s = r.pixels + std::size_t(y) * r.stride;
        u16* c = e.colours.data() + std::size_t(y) * r.width;
        e.row_runs[y] = static_cast<u32>(e.runs.size());
        for (s32 x = 0; x < r.width;) {
            auto at = [&](s32 i) { return s[mirrored ? r.width - 1 - i : i]; };
            if (!at(x)) {
                ++x;
                continue;
            }
            const s32 from = x;
            for (; x < r.width && at(x); ++x) c[x] = e.palette[at(x)];
            e.runs.push_back({from, x});
        }
        if (e.runs.size() * PIXELS_PER_RUN > n) break;
    }
    const bool kept = e.runs.size() * PIXELS_PER_RUN <= n;
    if (!kept) {
        e.colours = {};
        e.runs = {};
        e.row_runs = {};
    } else {
        e.row_runs[r.height] = static_cast<u32>(e.runs.size());
    }
    e.form = {kept ? e.colours.data() : nullptr, e.runs.data(), e.row_runs.data()};
}

const PictureCopy* copy_found_or_made(const SpriteRecord& r, bool mirrored) {
    const std::size_t glob_bytes = std::min<std::size_t>(glob_size, glob_data.size());
    const u8* glob = glob_data.data();
    if (!r.palette || !glob || r.pixels < glob || r.stride < r.width ||
        std::size_t(r.pixels - glob) + std::size_t(r.stride) * (r.height - 1) + r.width > glob_bytes)
        return nullptr;
    if (cache.glob != glob || cache.glob_bytes != glob_bytes) {
        cache.clear();
        cache.glob = glob;
        cache.glob_bytes = glob_bytes;
    }
    const Key key{r.pixels, r.palette, r.stride, r.width, r.height, mirrored};
    if (Entry* found = cache.find(key)) {
        Entry& e = *found;
        if (!e.form.colours) return nullptr;
        if (std::memcmp(e.palette, r.palette, sizeof e.palette) == 0) return &e.form;
        std::memcpy(e.palette, r.palette, sizeof e.palette);  // the palette changed: colour the form afresh
        make_form(r, mirrored, e);
        return e.form.colours ? &e.form : nullptr;
    }
    // Colours, at most one run per eight pixels, and the row index.
    const std::size_t size = sizeof(Entry) + std::size_t(r.width) * r.height * 3 + std::size_t(r.height) * 4;
    if (cache.bytes + size > BUDGET) cache.forget_entries();
    Entry& e = cache.entries[key];
    cache.bytes += size;
    std::memcpy(e.palette, r.palette, sizeof e.palette);
    make_form(r, mirrored, e);
    return e.form.colours ? &e.form : nullptr;
}

}  // namespace

const PictureCopy* picture_copy(const SpriteRecord& r, bool mirrored) {
    try {
        return copy_found_or_made(r, mirrored);
    } catch (const std::bad_alloc&) {
        // No room for the form: the picture is painted through its palette,
        // and what the forms held is given back.
        cache.forget_entries();
        return nullptr;
    }
}

void picture_copies_clear() { cache.clear(); }

std::size_t picture_copies_bytes() { return cache.bytes; }
