// The screens go on when the object pool is empty: every free record is
// taken away before each tick, so that every picture a screen makes in that
// time is left out; the screen runs on without stopping and makes its
// pictures again once records are free.
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "runtime/objects.h"
#include "tests/scenarios/scenario.h"

namespace {

struct FullPool : NamedScenario {
    // Every free record parked in the undrawn list, which the game never
    // fills; a new screen's obj_init frees them again, so this runs before
    // every tick.
    static void take_free_records() {
        while (object_free_list) {
            const Addr o = object_free_list;
            object_free_list = obj_record(o).link;
            obj_record(o).link = object_aux_list;
            object_aux_list = o;
        }
    }
    static void give_back_records() {
        while (object_aux_list) {
            const Addr o = object_aux_list;
            object_aux_list = obj_record(o).link;
            obj_free(o);
        }
    }
    static PlayerRecord keyed(const std::string& name, const std::string& pin, s32 wins, s32 losses) {
        PlayerRecord r{};
        for (std::size_t i = 0; i < name.size(); ++i) r.name[i] = static_cast<u8>(name[i] - 'A' + 1);
        for (std::size_t i = 0; i < pin.size(); ++i) r.pin[i] = static_cast<u8>(pin[i] - '0' + 1);
        r.games = wins + losses;
        r.wins = wins;
        r.losses = losses;
        r.win_streak = wins;  // a banner for it
        return r;
    }
    // What the list shows: a record freed and made again for another
    // picture counts as a new one.
    using Shown = std::set<std::tuple<Addr, Addr, u32>>;
    static Shown shown() {
        Shown s;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (obj_record(o).draw_control & 0xF) s.insert({o, obj_record(o).image, obj_record(o).id});
        return s;
    }

    // Runs `ticks` ticks of `screen` with the pool empty, then gives the
    // records back and runs until a picture shows that did not before, or
    // `drawn_again` holds (at most `again` ticks). Player 1 holds keys(t)
    // on tick t, counted from the first.
    void run_without_objects(const std::string& screen, int ticks, int again, const std::function<u32(int)>& keys,
                             const std::function<bool()>& drawn_again = {}) {
        SCOPED_TRACE(screen);
        const u32 refused = objects_refused;
        for (int t = 0; t < ticks; ++t) {
            h.hold_switches(0, keys(t));
            take_free_records();
            h.run_ticks(1);
            ASSERT_FALSE(quit_received || quit_game) << "stopped at tick " << t << ": " << error_text;
        }
        EXPECT_GT(objects_refused, refused) << "nothing was left out";
        give_back_records();
        const Shown before = shown();
        bool drawn = false;
        for (int t = 0; t < again && !drawn; ++t) {
            h.hold_switches(0, keys(ticks + t));
            h.run_ticks(1);
            if (drawn_again) drawn = drawn_again();
            else
                for (const auto& o : shown()) drawn = drawn || !before.count(o);
        }
        h.hold_switches(0, 0);
        EXPECT_TRUE(drawn) << "no new picture once records were free; game_phase " << game_phase;
        png("full_pool_" + screen);
    }
    // A button or direction pressed on tick `at` and let go two ticks later.
    static u32 tap(int t, int at, u32 sw) { return t == at || t == at + 1 ? sw : 0; }
};

TEST_F(FullPool, EveryScreenRunsOnWithoutPicturesAndDrawsAgain) {
    // The record pages of a name that has played, with its banners; a
    // button turns each page.
    mem_ref<PlayerRecord>(record_work) = keyed("ANN", "1234", 5, 3);
    R[9] = record_work;
    R[25] = slot_addr(0);
    record_store();
    to_name_entry(0);
    enter(0, "ANN", "1234");
    run_without_objects("record_pages", 100, 300, [](int t) { return tap(t, 50, SW_SHOOT) | tap(t, 130, SW_SHOOT); });
    EXPECT_EQ(var<s32>("name_entry_open"), 1) << "the pictures came from the next screen";
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 0; }, 1500));
    run_without_objects("team_select", 300, 200, [](int t) { return t % 20 < 2 ? SW_DOWN : 0u; });
    press(0, SW_SHOOT);
    // The match-up's pictures are made as it opens: the match draws again.
    run_without_objects("match_up", 150, 1500, [](int) { return 0u; });
    until_match();
    ASSERT_TRUE(run_until([] { return !game_clock_stopped; }, 3000));
    // The players keep moving; the shot clock comes back.
    run_without_objects(
        "match", 1500, 3000, [](int t) { return (t / 40) % 2 ? SW_UP : SW_RIGHT; },
        [] { return objects_with_id(0x2084) == 3; });
    // On to half time's statistics page, made as it opens: a button leaves
    // it, and the next screen draws.
    ASSERT_TRUE(run_until([] {
        cut_period_short();
        return game_phase == 4;
    }, 20000));
    run_without_objects("statistics", 150, 600, [](int t) { return tap(t, 200, SW_SHOOT); });
}

}  // namespace
