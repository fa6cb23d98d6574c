/*
 * Boots the game, checks that ten ticks counted ten, and saves the picture.
 */
#include <gtest/gtest.h>

#include "tests/harness/harness.h"

TEST(Boot, TitleScreenAfterTheSplash) {
    Harness h;
    h.run_ticks(10);
    EXPECT_EQ(Harness::var_s32("tick_counter"), 10);
    EXPECT_TRUE(h.write_png(SKYBRAWL_FRAME_DIR "/title.png"));
}
