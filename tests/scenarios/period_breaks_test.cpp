// The breaks between quarters in a match of one person: the clock panel at
// the top and the large clock at the bottom agree when the next quarter
// comes on; when nobody buys the next quarter the game ends on GAME OVER,
// the records stay as they were (only a game played to its end counts),
// and the first Escape there opens the menu.
#include <string>
#include <vector>

#include "platform/vkeys.h"
#include "shell/menu.h"
#include "tests/scenarios/scenario.h"

namespace {

int entry_showing(const char* list, int count, Addr image) {
    for (int n = 0; n < count; ++n)
        if (mem_u32(table_record(list, static_cast<u32>(n))) == image) return n;
    return -1;
}

// The clock panel as it reads: minute (or tenths) digit, then the seconds.
std::string top_clock() {
    const Addr objs = mem_find_named("clock_panel_objects");
    const Addr digit = mem_u32(objs), secs = mem_u32(objs + 4);
    if (!digit || !secs) return "none";
    int s = -1;
    for (int v = 0; v < 162 && s < 0; ++v)
        if (mem_u32(table_record("NumberFrameList", static_cast<u32>(v))) == obj_record(secs).pixels) s = v >= 152 ? v - 152 : v;
    return std::to_string(entry_showing("ClockDigitList", 14, obj_record(digit).image)) + ":" + std::to_string(s);
}
// The large clock's three digits.
std::string big_clock() {
    const Addr objs = mem_find_named("big_clock_objects");
    std::string r;
    for (u32 i = 1; i < 4; ++i) {
        const Addr o = mem_u32(objs + 4 * i);
        r += o ? std::to_string(entry_showing("BigClockDigitList", 10, obj_record(o).image)) : std::string("-");
    }
    return r;
}

struct PeriodBreaks : NamedScenario {
    // One person plays the first quarter, cut short, to its buy-in screen;
    // he buys the second quarter when `buys`.
    void first_quarter(bool buys) {
        start_game(0);
        to_team_select(0);
        press(0, SW_SHOOT);
        until_match();
        ASSERT_TRUE(run_until([] { return game_clock == CLOCK_PERIOD_START && !game_clock_stopped; }, 4000));
        game_clock = kShortPeriod;
        ASSERT_TRUE(run_until([] { return game_phase == 2; }, 4000));
        if (buys) {
            h.run_ticks(60);
            press(0, SW_BUYIN);
        }
    }
};

TEST_F(PeriodBreaks, TheNextQuarterComesOnWithBothClocksAtThreeMinutes) {
    first_quarter(true);
    ASSERT_TRUE(run_until([] { return game_phase == 3 && period == 1; }, 3000));
    int looked = 0;
    for (int t = 0; t < 3000 && game_clock_stopped; ++t) {
        if (game_clock == CLOCK_PERIOD_START && big_clock() == "300") {
            ++looked;
            ASSERT_EQ(top_clock(), "3:0") << "tick " << t << " of the second quarter";
        }
        h.run_ticks(1);
    }
    EXPECT_GT(looked, 0);
    png("breaks_second_quarter");
}

TEST_F(PeriodBreaks, NobodyBuysTheNextQuarterGameOverKeepsTheRecordsAndEscapeOpensTheMenu) {
    const u8* block = mem_read_span(record_block, RECORD_BLOCK_SIZE);
    const std::vector<u8> before(block, block + RECORD_BLOCK_SIZE);
    first_quarter(false);
    ASSERT_TRUE(run_until([] { return game_phase == 8; }, 2000));
    h.run_ticks(20);
    png("breaks_game_over");
    bool opened = false;
    h.type_keys({vk::escape, vk::escape}, [&](std::size_t i) {
        if (i == 1) opened = menu_is_open();
    });
    for (int i = 0; i < 40 && !opened; ++i) h.run_ticks(1);
    EXPECT_TRUE(opened) << "the first Escape after GAME OVER left the menu shut";
    ASSERT_FALSE(quit_received);
    ASSERT_TRUE(run_until([] { return game_phase == 1; }, 1500));
    block = mem_read_span(record_block, RECORD_BLOCK_SIZE);
    EXPECT_EQ(std::vector<u8>(block, block + RECORD_BLOCK_SIZE), before);
}

}  // namespace
