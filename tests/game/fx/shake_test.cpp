// The screen shake after a dunk and the bounce when a banner lands: the
// camera moves and comes back exactly.
#include <cstdlib>

#include "tests/game/fx/fx_fixture.h"

namespace {

using Shake = FxMatch;

s32& shake_active = game_var<s32>("shake_active");

void request(const char* routine, s32 n) {
    const u32 r25 = R[25];
    R[25] = static_cast<u32>(n);
    call_routine(code_ref(routine));
    R[25] = r25;
}

TEST_F(Shake, AShakeJoltsTheCameraAndPutsItBack) {
    start();
    const s32 x0 = camera_x, y0 = camera_y;
    request("screen_shake", 24);
    EXPECT_EQ(shake_active, 8);
    request("screen_shake", 20);  // a second dunk's shake while one runs is dropped
    int ticks = 0, vertical = 0, sideways = 0, largest = 0;
    while (shake_active && ticks < 400) {
        h.run_ticks(1), ++ticks;
        vertical += camera_y != y0;
        sideways += camera_x != x0;
        largest = std::max(largest, std::abs(fx_int(camera_x - x0)) + std::abs(fx_int(camera_y - y0)));
        EXPECT_FALSE(camera_x != x0 && camera_y != y0);  // one direction a tick
    }
    EXPECT_EQ(shake_active, 0);
    EXPECT_EQ(camera_x, x0);
    EXPECT_EQ(camera_y, y0);
    EXPECT_GE(ticks, 24);
    EXPECT_LE(vertical, 24);
    EXPECT_GT(vertical + sideways, 10);
    EXPECT_LE(largest, 8);
    // A strength of 0 or less shakes nothing.
    for (s32 n : {0, -3}) {
        request("screen_shake", n);
        EXPECT_EQ(shake_active, 0);
        h.run_ticks(5);
        EXPECT_EQ(camera_x, x0);
        EXPECT_EQ(camera_y, y0);
    }
}

TEST_F(Shake, ABounceSwingsDampedAndEndsWhereItStarted) {
    start();
    const s32 y0 = camera_y;
    request("screen_bounce", 22);
    s32 largest = 0;
    for (int t = 0; t < 22; ++t) {
        h.run_ticks(1);
        largest = std::max(largest, std::abs(camera_y - y0));
    }
    // The damping is well under way by the wave's first crest: swings of
    // some 6 pixels, never more than N / 2.
    EXPECT_GE(largest, fx_make(5));
    EXPECT_LE(largest, fx_make(11));
    h.run_ticks(1);
    EXPECT_EQ(camera_y, y0);
    // A second bounce halfway through the first leaves nothing behind; a
    // long one runs its whole length.
    request("screen_bounce", 22);
    h.run_ticks(11);
    request("screen_bounce", 22);
    h.run_ticks(23);
    EXPECT_EQ(camera_y, y0);
    request("screen_bounce", 100);
    h.run_ticks(50);
    EXPECT_NE(game_var<s32>("bounce_active"), 0);
    h.run_ticks(51);
    EXPECT_EQ(game_var<s32>("bounce_active"), 0);
    EXPECT_EQ(camera_y, y0);
    request("screen_bounce", 0);
    EXPECT_EQ(game_var<s32>("bounce_active"), 0);
}

}  // namespace
