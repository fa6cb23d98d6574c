// The name entry's countdown running out while a column shows its record:
// players 1 and 2, a new name or a stored one, the PIN finished at each of
// the countdown's last six seconds. Every time the screen closes and team
// select follows, with the entered record kept. A column still typing at
// the time-up is erased and the screen closes too.
#include <cstring>
#include <string>

#include "frontend/records/player_record.h"
#include "tests/frontend/records_fixture.h"
#include "tests/scenarios/scenario.h"

namespace {

// From the 10's appearance to select_time_up: nine numbers of 78 + 26
// ticks and the last one's 39.
constexpr int kCountFromTen = 975;

struct TimeUpCase {
    int player;
    bool stored;
    int seconds;  // before the time-up
};

struct NameEntryTimeUp : NamedScenario, ::testing::WithParamInterface<TimeUpCase> {
    static Addr countdown() {
        for (Addr p = process_list; p; p = proc_record(p).link)
            if ((proc_record(p).id & 0xFFFF) == COUNTDOWN_ID) return p;
        return 0;
    }
    // Cuts the countdown's start delay so that it runs out `ticks` from now;
    // the rest of the count is left alone.
    static void time_up_in(int ticks) {
        const Addr c = countdown();
        ASSERT_NE(c, 0u);
        ASSERT_STREQ(code_name(proc_record(c).resume), "countdown_plain_delay");
        proc_record(c).saved_r26 = static_cast<u32>(ticks - kCountFromTen);
        proc_record(c).sleep = 1;
    }
    static void store_ace() {
        PlayerRecord stored = RecordsFixture::named("ACE", {2, 3, 4, 5}, 12, 7);
        stored.losses = 5;
        stored.activity = 100;
        RecordsFixture::put(300, stored);
    }
    bool team_select_follows(int max) {
        return run_until([] { return var<s32>("name_entry_open") == 0 && players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID); },
                         max);
    }
};

TEST_P(NameEntryTimeUp, ThePinFinishedInTheLastSecondsClosesTheScreen) {
    const TimeUpCase c = GetParam();
    if (c.stored) store_ace();
    to_name_entry(c.player);
    const std::string name = c.stored ? "ACE" : "BOB", pin = c.stored ? "1234" : "9876";
    for (char l : name) key(c.player, l - 'A');
    key(c.player, 29);
    cell = 0;
    columns = 3;
    for (int i = 0; i < 3; ++i) key(c.player, pin[static_cast<std::size_t>(i)] - '0');
    move_to(c.player, pin[3] - '0');
    // The last digit goes in `seconds` before the countdown runs out.
    constexpr int kAhead = kCountFromTen + 100;
    time_up_in(kAhead);
    const s32 due = Harness::var_s32("tick_counter") + kAhead;
    h.run_ticks(kAhead - 50 * c.seconds);
    press(c.player, SW_SHOOT);
    // A short record display may end first and close the screen by itself.
    ASSERT_TRUE(run_until([] { return select_time_up != 0 || var<s32>("name_entry_open") == 0; }, 50 * c.seconds + 3));
    if (select_time_up) {
        EXPECT_NEAR(Harness::var_s32("tick_counter"), due, 3) << "the countdown ran out when it was due";
    }
    ASSERT_TRUE(team_select_follows(2000)) << "the entry screen stands still: " << players_choosing;
    png("time_up_" + std::to_string(c.player) + (c.stored ? "_stored_" : "_new_") + std::to_string(c.seconds));
    // The entry counts: the record found or opened is the player's.
    const PlayerRecord& r = record(c.player);
    EXPECT_EQ(r.name[0], static_cast<u8>(name[0] - 'A' + 1));
    EXPECT_EQ(r.games, c.stored ? 12 : 0);
}

std::vector<TimeUpCase> cases() {
    std::vector<TimeUpCase> v;
    for (int p : {0, 1})
        for (bool stored : {false, true})
            for (int s = 1; s <= 6; ++s) v.push_back({p, stored, s});
    return v;
}

INSTANTIATE_TEST_SUITE_P(LastSixSeconds, NameEntryTimeUp, ::testing::ValuesIn(cases()), [](const auto& info) {
    const TimeUpCase& c = info.param;
    return "player" + std::to_string(c.player + 1) + (c.stored ? "_stored_" : "_new_") + std::to_string(c.seconds) + "s";
});

TEST_F(NamedScenario, AColumnStillTypingAtTheTimeUpIsErasedAndTheScreenCloses) {
    to_name_entry(0);
    key(0, 'Z' - 'A');
    ASSERT_TRUE(run_until([] { return select_time_up != 0; }, 2400));
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 0 && players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID); },
                          300));
    EXPECT_EQ(record(0).name[0], 0);
    EXPECT_EQ(record(0).games, -1);
}

}  // namespace
