// A headless platform with the game's window and a fresh display state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless_platform.h"
#include "shell/display.h"

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        hp = &headless_install();
        main_window = hp->create_window("test", [](const Message& m) -> intptr_t {
            if (m.kind == Msg::get_min_max_info && m.minmax) {
                m.minmax->min_track_width = 160;
                m.minmax->min_track_height = 120;
            }
            return 0;
        });
        display_mode = -1;
        display_mode_index = -1;
        fallback_display_mode = 7;
        mode_change_requested = 0;
        screen_lost_count = 0;
        app_active = 1;
        pixel_format_kind = 0;
    }
    void TearDown() override {
        dd_shutdown();
        main_window = 0;
        platform_shutdown();
    }

    // Fills the game area of the drawing surface with pixel(x, y).
    template <class F>
    void draw(F pixel) {
        SurfaceLock l;
        ASSERT_EQ(drawing_surface->lock(l), DdResult::ok);
        for (int y = 0; y < 255; ++y)
            for (int x = 0; x < 400; ++x) {
                uint16_t v = pixel(x, y);
                std::memcpy(l.bits + (game_area_y + y) * l.pitch + (game_area_x + x) * 2, &v, 2);
            }
        drawing_surface->unlock();
    }
    uint16_t screen(int x, int y) const { return hp->screen()[y * hp->screen_width + x]; }

    HeadlessPlatform* hp = nullptr;
};

// Pictures whose pixels name their source row or column (never 0, so an
// empty destination row shows).
inline uint16_t row_id(int, int y) { return static_cast<uint16_t>(y + 1); }
inline uint16_t col_id(int x, int) { return static_cast<uint16_t>(x + 1); }
