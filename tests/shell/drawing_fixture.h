// Shared fixtures of the drawing tests.
#pragma once
#include <vector>

#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "shell/blitter.h"
#include "shell/data_store.h"
#include "shell/display_list.h"

// A drawing surface with a guard band of sentinel pixels round the game
// area, and sources padded with guard bytes that map to a colour no test
// picture uses: anything written outside the area or read outside a
// source shows up.
constexpr int BORDER = 8;
constexpr int SW = GAME_AREA_WIDTH + 2 * BORDER, SH = GAME_AREA_HEIGHT + 2 * BORDER;
constexpr u16 SENTINEL = 0xDEAD, BACKGROUND = 0x0101, GUARD_COLOUR = 0xBAD0;
constexpr u8 GUARD = 0xEE;

// Whole units in 16.16 fixed point.
constexpr s32 I(s32 v) { return v << 16; }
// A test picture whose colour is its column's number plus one.
inline u8 by_column(int c, int) { return static_cast<u8>(c + 1); }

struct Canvas {
    std::vector<u16> surface = std::vector<u16>(SW * SH, SENTINEL);
    u16 palette[256];
    Canvas() {
        game_area_x = BORDER;
        game_area_y = BORDER;
        blit_set_target(reinterpret_cast<u8*>(surface.data()), SW * 2);
        for (int v = 0; v < 256; ++v) palette[v] = static_cast<u16>(0x1000 + v);
        palette[GUARD] = GUARD_COLOUR;
        for (int y = 0; y < GAME_AREA_HEIGHT; ++y)
            for (int x = 0; x < GAME_AREA_WIDTH; ++x) at(x, y) = BACKGROUND;
    }
    ~Canvas() { game_area_x = game_area_y = 0; }
    u16& at(int x, int y) { return surface[(y + BORDER) * SW + x + BORDER]; }
    bool border_intact() const {
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                bool inside = x >= BORDER && x < SW - BORDER && y >= BORDER && y < SH - BORDER;
                if (!inside && surface[y * SW + x] != SENTINEL) return false;
            }
        return true;
    }
};


// Game memory for the builder: a small PaletteTable (palette 5 all white,
// palette 333 the court's), a test palette, a scale table with telling
// magnifications per row, a Glob block and an empty object pool.
struct DrawWorld {
    static constexpr u16 WHITE = 0x7FFF;
    Addr palette_table = game_block("test_palette_table", 4096);
    Addr colours = game_block("test_colours", 512);   // colour v = 0x1000 + v
    Addr scale = game_block("test_scale_table", 304);  // row r: x mag 0x1000 + 0x100 r, y mag 0x2000 + 0x100 r

    DrawWorld() {
        game_ram_clear();
        obj_init();
        sprite_pool_reset();
        court_shown = 0;
        match_display = 0;
        Addr p = palette_table;
        set_u16(p, 0xFFFF);
        p += 2;
        for (int n = 0; n < 334; ++n) {
            int count = n == 5 || n == 333 ? 255 : 1;
            set_u16(p, static_cast<u16>(count));
            for (int c = 0; c < count; ++c)
                set_u16(p + 2 + 2 * c, n == 5 ? WHITE : static_cast<u16>(0x3000 + c));
            p += 2 + 2 * count;
        }
        set_u16(p, 0xFFFF);
        drawing_palettes_bind(palette_table);
        for (int v = 0; v < 256; ++v) set_u16(colours + 2 * v, static_cast<u16>(0x1000 + v));
        for (int r = 0; r < 38; ++r) {
            set_u16(scale + 8 * r + 4, static_cast<u16>(0x1000 + 0x100 * r));
            set_u16(scale + 8 * r + 6, static_cast<u16>(0x2000 + 0x100 * r));
        }
        glob_data.assign(4096 + 20, 0);
        glob_size = 4096;
        camera_x = camera_y = 0;
        head_view_source = nullptr;
    }
    ~DrawWorld() { head_view_source = loader_source; }
    PixelBlock (*loader_source)(u32) = head_view_source;

    // A Glob picture at byte offset at; its graphics address.
    u32 glob_picture(u32 at, int w, int h, u8 (*value)(int c, int r)) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) glob_data[at + r * w + c] = value(c, r);
        return at - glob_size;
    }

    // An object appended to the end of object_list.
    Addr object(s32 x, s32 y, s32 z, u32 flags, u32 pixels, int w, int h, u32 draw_control = 2) {
        Addr a = object_free_list;
        ObjectRecord& o = obj_record(a);
        object_free_list = o.link;
        o = ObjectRecord{};
        o.x = x;
        o.y = y;
        o.z = z;
        o.creation_flags = flags;
        o.draw_control = draw_control;
        o.pixels = pixels;
        o.size = static_cast<u32>(h) << 16 | static_cast<u32>(w);
        o.palette = colours;
        o.scale_pair = 0x01000100;
        Addr* link = &object_list;
        while (*link) link = &obj_record(*link).link;
        *link = a;
        return a;
    }
    std::vector<Addr> list() const {
        std::vector<Addr> v;
        for (Addr a = object_list; a; a = obj_record(a).link) v.push_back(a);
        return v;
    }
};
