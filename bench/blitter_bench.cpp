// blit_sprite against SDL's software blits on the same sprite set (8-bit,
// colour 0 transparent, palette, scales 0.5-1.5, into a 400 x 255 RGB565
// surface), and one whole frame: the court plus 200 sprites. SDL is timed
// on three routes: scaled with the colour key (the only one that does
// what blit_sprite does, and SDL's slowest), scaled without the key, and
// unscaled with the key; blit_sprite draws the set scaled and unscaled.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runtime/memory.h"
#include "runtime/objects.h"
#include "shell/blitter.h"
#include "shell/court.h"
#include "shell/display_list.h"

namespace {

struct Sprite {
    int w, h, x, y;
    s32 scale;  // 16.16
    u8 flips;
    std::vector<u8> pixels;
};

std::vector<Sprite> make_sprites(int n, int min_size, int max_size, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Sprite> v;
    for (int i = 0; i < n; ++i) {
        Sprite s{pick(min_size, max_size), pick(min_size, max_size), pick(-20, 390), pick(-20, 245),
                 pick(0x8000, 0x18000), u8(pick(0, 1)), {}};
        s.pixels.resize(size_t(s.w) * s.h);
        for (int r = 0; r < s.h; ++r)
            for (int c = 0; c < s.w; ++c) {
                // A figure with a transparent surround, like game art.
                int dx = 2 * c - s.w, dy = 2 * r - s.h;
                s.pixels[r * s.w + c] = dx * dx + dy * dy < s.w * s.h ? u8(1 + (c + r) % 200) : 0;
            }
        v.push_back(std::move(s));
    }
    return v;
}

// Pixels a record covers inside the game area.
s64 covered(const Sprite& s, bool scaled) {
    s64 w = scaled ? (s64{s.w} * s.scale) >> 16 : s.w, h = scaled ? (s64{s.h} * s.scale) >> 16 : s.h;
    s64 x0 = std::max<s64>(s.x, 0), x1 = std::min<s64>(s.x + w, GAME_AREA_WIDTH);
    s64 y0 = std::max<s64>(s.y, 0), y1 = std::min<s64>(s.y + h, GAME_AREA_HEIGHT);
    return std::max<s64>(x1 - x0, 0) * std::max<s64>(y1 - y0, 0);
}

const std::vector<Sprite>& scaled_set() {
    static const auto set = make_sprites(64, 16, 64, 7);
    return set;
}

u16 palette[256];
std::vector<u16> target(GAME_AREA_WIDTH * GAME_AREA_HEIGHT);

SpriteRecord record_of(const Sprite& s, u8 mode) {
    SpriteRecord r;
    r.mode = mode;
    r.clip = 1;
    r.flips = 0;
    r.pixels = s.pixels.data();
    r.stride = s.w;
    r.x = s.x;
    r.y = s.y;
    r.width = s.w;
    r.height = s.h;
    r.palette = palette;
    r.x_scale = r.y_scale = s.scale;
    return r;
}

// The set drawn by blit_sprite in one mode (scaled or unscaled).
void blit_set(benchmark::State& state, u8 mode) {
    blit_set_target(reinterpret_cast<u8*>(target.data()), GAME_AREA_WIDTH * 2);
    std::vector<SpriteRecord> recs;
    for (const Sprite& s : scaled_set()) recs.push_back(record_of(s, mode));
    s64 px = 0;
    for (const Sprite& s : scaled_set()) px += covered(s, mode == BLIT_SCALED);
    for (auto _ : state) {
        for (const SpriteRecord& r : recs) blit_sprite(r);
        benchmark::ClobberMemory();
    }
    state.counters["px"] = double(px);
}
void BM_blit_sprite_scaled(benchmark::State& state) { blit_set(state, BLIT_SCALED); }
void BM_blit_sprite_unscaled(benchmark::State& state) { blit_set(state, BLIT_PALETTE); }

// The set through SDL: each sprite converted once to RGB565 (untimed: SDL
// cannot scale an 8-bit source into RGB565 in one blit), with or without
// the colour key, then blitted scaled or at its own size.
enum SdlRoute { KEYED_SCALED, UNKEYED_SCALED, KEYED_UNSCALED };
void sdl_set(benchmark::State& state, SdlRoute route) {
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, GAME_AREA_WIDTH, GAME_AREA_HEIGHT, 16,
                                                      SDL_PIXELFORMAT_RGB565);
    SDL_Color colours[256];
    for (int v = 0; v < 256; ++v) colours[v] = {u8(v), u8(255 - v), u8(v * 3), 255};
    const bool keyed = route != UNKEYED_SCALED, scaled = route != KEYED_UNSCALED;
    struct Src {
        SDL_Surface* surface;
        SDL_Rect to;
    };
    std::vector<Src> srcs;
    for (const Sprite& s : scaled_set()) {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 8, SDL_PIXELFORMAT_INDEX8);
        for (int r = 0; r < s.h; ++r)
            std::memcpy(static_cast<u8*>(surf->pixels) + r * surf->pitch, s.pixels.data() + r * s.w, s.w);
        SDL_SetPaletteColors(surf->format->palette, colours, 0, 256);
        if (keyed) SDL_SetColorKey(surf, SDL_TRUE, 0);  // the key goes along with the conversion
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGB565, 0);
        SDL_FreeSurface(surf);
        SDL_Rect to{s.x, s.y, scaled ? int((s64{s.w} * s.scale) >> 16) : s.w,
                    scaled ? int((s64{s.h} * s.scale) >> 16) : s.h};
        srcs.push_back({converted, to});
    }
    auto blit = [&](Src& s) {
        SDL_Rect to = s.to;  // SDL clips the rectangle in place
        return scaled ? SDL_BlitScaled(s.surface, nullptr, dst, &to) : SDL_BlitSurface(s.surface, nullptr, dst, &to);
    };
    for (Src& s : srcs) {
        if (blit(s) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
    }
    for (auto _ : state) {
        for (Src& s : srcs) blit(s);
        benchmark::ClobberMemory();
    }
    for (Src& s : srcs) SDL_FreeSurface(s.surface);
    SDL_FreeSurface(dst);
}
void BM_SDL_BlitScaled_keyed(benchmark::State& state) { sdl_set(state, KEYED_SCALED); }
void BM_SDL_BlitScaled_unkeyed(benchmark::State& state) { sdl_set(state, UNKEYED_SCALED); }
void BM_SDL_BlitSurface_keyed(benchmark::State& state) { sdl_set(state, KEYED_UNSCALED); }

// 200 sprites as a match frame has them: 120 small (glyphs, digits, the
// ball: 6-16 pixels), 60 medium (heads, shadows, panels: 16-40) and 20
// large (bodies, the referee: 40-90).
std::vector<Sprite> game_mix() {
    auto v = make_sprites(120, 6, 16, 11);
    for (auto part : {make_sprites(60, 16, 40, 12), make_sprites(20, 40, 90, 13)})
        for (Sprite& s : part) v.push_back(std::move(s));
    std::shuffle(v.begin(), v.end(), std::mt19937(14));
    return v;
}

// One frame: the court background, then 200 sprites, half unscaled and
// half scaled, drawn from the last record to the first. Arguments: the
// scene (0 the match mix, 1 sizes 8-72 throughout: three times the game
// area in pixels) and the parts (1 court, 2 sprites, 3 both).
void BM_full_frame(benchmark::State& state) {
    static const auto mix = game_mix();
    static const auto heavy = make_sprites(200, 8, 72, 11);
    const auto& sprites = state.range(0) ? heavy : mix;
    Addr colours = game_block("bench_court_palette", 512);
    for (int v = 0; v < 256; ++v) set_u16(colours + 2 * v, u16(v * 257));
    court_palette = colours;
    court_bitmap.bitmap_create(1600, 150, 8);
    for (int i = 0; i < court_bitmap.stride * 150; ++i) court_bitmap.pixels[i] = u8(i * 31 >> 4);
    camera_y = 0;
    court_scroll_x = 0x140000;
    court_shifts_update();
    blit_set_target(reinterpret_cast<u8*>(target.data()), GAME_AREA_WIDTH * 2);
    std::vector<SpriteRecord> recs;
    for (size_t i = 0; i < sprites.size(); ++i) {
        SpriteRecord r = record_of(sprites[i], i % 2 ? BLIT_SCALED : BLIT_PALETTE);
        r.flips = sprites[i].flips;
        recs.push_back(r);
    }
    const bool court = state.range(1) & 1, sprites_on = state.range(1) & 2;
    s64 px = 0;
    for (size_t i = 0; i < sprites.size(); ++i) px += covered(sprites[i], i % 2);
    state.counters["px"] = double(px);
    for (auto _ : state) {
        if (court) {
            court_first_row_shift = court_first_row_shift_saved;
            court_draw();
        }
        if (sprites_on)
            for (size_t i = recs.size(); i-- > 0;) blit_sprite(recs[i]);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_blit_sprite_scaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_blit_sprite_unscaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SDL_BlitScaled_keyed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SDL_BlitScaled_unkeyed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SDL_BlitSurface_keyed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_full_frame)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the closing summary.
class Summary : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            ns[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (int v = 0; v < 256; ++v) palette[v] = u16(v * 0x0841);
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    auto& t = summary.ns;
    // Each SDL route beside blit_sprite drawing the set the same size.
    const struct {
        const char* sdl;
        const char* what;
        const char* ours;
    } routes[] = {
        {"BM_SDL_BlitScaled_keyed", "SDL_BlitScaled, colour key (same result)", "BM_blit_sprite_scaled"},
        {"BM_SDL_BlitScaled_unkeyed", "SDL_BlitScaled, no key (opaque result)", "BM_blit_sprite_scaled"},
        {"BM_SDL_BlitSurface_keyed", "SDL_BlitSurface, colour key, unscaled", "BM_blit_sprite_unscaled"},
    };
    for (const auto& r : routes)
        if (t.count(r.sdl) && t.count(r.ours))
            std::printf("%-42s %7.1f us; blit_sprite %7.1f us: %.2f times as fast\n", r.what, t[r.sdl] / 1e3,
                        t[r.ours] / 1e3, t[r.sdl] / t[r.ours]);
    if (t.count("BM_full_frame/0/3"))
        std::printf("full frame (court + 200 sprites, match mix): %.1f us\n", t["BM_full_frame/0/3"] / 1e3);
    if (t.count("BM_full_frame/1/3"))
        std::printf("full frame (court + 200 sprites of 8-72): %.1f us\n", t["BM_full_frame/1/3"] / 1e3);
    benchmark::Shutdown();
    return 0;
}
