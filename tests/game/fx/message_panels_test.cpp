// The help panels of new players: the pre-tip-off pages of the match
// intro and the hint messages that halt play while they show.
#include "game/player_record.h"
#include "tests/game/fx/fx_fixture.h"

namespace {

constexpr u32 PANEL_ID = 0x2000;

// The match intro's call of the pre-tip-off panels, as a subroutine on the
// process stack; pregame_returned counts its returns.
int pregame_returned = 0;
Flow pregame_caller_done();
STRETCH(pregame_caller) { return call_ref(code_ref("pregame_player_panels"), ref_of(pregame_caller_done)); }
STRETCH(pregame_caller_done) {
    pregame_returned += 1;
    return proc_kill_self();
}

struct MessagePanels : FxMatch {
    static u32 busy() { return Harness::var_u32("message_busy_mask"); }
    static void message(u32 n, u32 p) {
        const RegisterFile saved = R;
        R[28] = process_list_head();
        R[0] = n;
        R[1] = p;
        call("show_player_message");
        R = saved;
    }
    // Panel objects whose picture is one of the table's.
    static int shown_from(const char* table) {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link)
            for (u32 k = 0; k < table_record_count(table); ++k) n += obj_record(o).image == list_entry(table, k);
        return n;
    }
    static Addr message_process() {
        for (Addr r = process_list; r; r = proc_record(r).link)
            for (const char* at : {"message_panel_wait_turn", "message_panel_shown", "message_panel_wait_press", "message_panel_slide"})
                if (proc_record(r).resume == code_ref(at)) return r;
        return 0;
    }
    void start_people(u32 humans) {
        Harness::Match m;
        m.humans = humans;
        start(m);
    }
    // Ticks until play runs again, at most max.
    int ticks_halted(int max) {
        int t = 0;
        while (play_halted != 0 && t < max) h.run_ticks(1), ++t;
        return t;
    }
};

TEST_F(MessagePanels, AHintHaltsPlayUntilAButtonTakesItAway) {
    start_people(0x1);
    message(7, 0);
    h.run_ticks(1);
    EXPECT_EQ(play_halted, 300);
    EXPECT_EQ(busy(), 1u);
    EXPECT_EQ(shown_from("MessageImageList"), 1);
    h.run_ticks(30);
    png("message_turbo_hint");
    png_zoom("message_turbo_hint_zoom", 0, 40, 120, 80, 3);
    // No press: it stays its 53 ticks and then up to 240 more.
    h.run_ticks(90);
    EXPECT_EQ(play_halted, 300);
    h.hold_switches(0, SW_SHOOT);
    h.run_ticks(2);
    h.hold_switches(0, 0);
    const int sliding = ticks_halted(60);
    EXPECT_NEAR(sliding, 30, 2);
    EXPECT_EQ(busy(), 0u);
    EXPECT_EQ(panel_hold_timer, 0);
    EXPECT_EQ(shown_from("MessageImageList"), 0);

    // Left alone it goes by itself after 53 + 240 ticks and its slide.
    message(5, 0);
    h.run_ticks(1);
    EXPECT_NEAR(ticks_halted(400), 53 + 240 + 30, 3);
}

TEST_F(MessagePanels, PlayResumesWhenAShownMessageIsKilled) {
    start_people(0x1);
    message(2, 0);
    h.run_ticks(10);
    ASSERT_EQ(play_halted, 300);
    const Addr rec = message_process();
    ASSERT_NE(rec, 0u);
    {
        const RegisterFile saved = R;
        R[28] = process_list_head();
        R[0] = rec;
        proc_kill();
        R = saved;
    }
    h.run_ticks(2);
    EXPECT_EQ(play_halted, 0);
    EXPECT_EQ(busy(), 0u);
    // The player's next message is not stuck behind the dead one.
    message(7, 0);
    h.run_ticks(2);
    EXPECT_EQ(play_halted, 300);
    EXPECT_EQ(busy(), 1u);

    // A halt that another part of the game has taken since is left alone.
    const Addr second = message_process();
    ASSERT_NE(second, 0u);
    const RegisterFile saved = R;
    R[28] = process_list_head();
    R[0] = second;
    proc_kill();
    R = saved;
    play_halted = 1;
    h.run_ticks(3);
    EXPECT_EQ(play_halted, 1);
    EXPECT_EQ(busy(), 0u);
    play_halted = 0;
}

TEST_F(MessagePanels, MessagesAreRefusedLateInAPeriodAndToPlayersWhoNeedNoHelp) {
    start_people(0x1);
    struct Case {
        const char* name;
        u32 clock;
        s32 games;
        u32 n, p;
    };
    const Case refused[] = {
        {"last nine seconds", 0x0805, -1, 7, 0},
        {"five games played", 0x03000000, 5, 7, 0},
        {"computer player", 0x03000000, -1, 7, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        game_clock = c.clock;
        player_record(static_cast<int>(c.p)).games = c.games;
        message(c.n, c.p);
        h.run_ticks(3);
        EXPECT_EQ(play_halted, 0);
        EXPECT_EQ(busy(), 0u);
        player_record(static_cast<int>(c.p)).games = -1;
    }
    game_clock = 0x03000000;
    // One in the middle of an inbound waits its turn and then is dropped.
    inbound_team = 0;
    message(7, 0);
    h.run_ticks(3);
    EXPECT_EQ(play_halted, 0);
    EXPECT_EQ(message_process(), 0u);
    inbound_team = -1;
}

TEST_F(MessagePanels, TwoMessagesForOnePlayerShowOneAfterTheOther) {
    start_people(0x3);
    message(7, 0);
    message(5, 0);
    message(7, 1);  // another player's panel shows beside them
    h.run_ticks(2);
    EXPECT_EQ(busy(), 3u);
    EXPECT_EQ(shown_from("MessageImageList"), 2);
    png("message_two_players");
    // Both people press: the two panels go, then player 0's second shows.
    h.run_ticks(60);
    h.hold_switches(0, SW_PASS);
    h.run_ticks(2);
    h.hold_switches(0, 0);
    h.run_ticks(32);
    EXPECT_EQ(busy(), 1u);
    EXPECT_EQ(play_halted, 300);  // still halted: player 0's second message is up
    EXPECT_EQ(shown_from("MessageImageList"), 1);
    EXPECT_GT(ticks_halted(400), 53);
    EXPECT_EQ(busy(), 0u);
}

TEST_F(MessagePanels, APersonsPreTipoffPagesShowAndEndOnAHeldButton) {
    start_people(0x1);
    play_halted = 1;
    pregame_returned = 0;
    spawn(0, "pregame_caller");
    h.run_ticks(3);
    EXPECT_EQ(shown_from("PlayerLabelImageList"), 1);
    EXPECT_EQ(shown_from("PregameIconImageList"), 1);
    EXPECT_GT(panel_hold_timer, 2000);
    h.run_ticks(40);
    png("pregame_first_page");
    png_zoom("pregame_first_page_zoom", 0, 30, 120, 120, 3);
    // Untouched, the first page stays.
    h.run_ticks(275);
    EXPECT_EQ(shown_from("PregameIconImageList"), 1);
    EXPECT_EQ(pregame_returned, 0);
    // Held, every further page still shows 13 ticks: the second (his
    // team-mate is the computer's), third and fourth, then the slide.
    h.hold_switches(0, SW_SHOOT);
    int t = 0;
    bool saw_second = false;
    for (; t < 300 && pregame_returned == 0; ++t) {
        h.run_ticks(1);
        for (Addr o = object_list; o; o = obj_record(o).link)
            saw_second |= obj_record(o).image == list_entry("PanelImageList", 4);
    }
    h.hold_switches(0, 0);
    EXPECT_TRUE(saw_second);
    EXPECT_NEAR(t, 3 * 13 + 30, 4);
    EXPECT_EQ(shown_from("PanelImageList"), 0);
    EXPECT_EQ(shown_from("PlayerLabelImageList"), 0);
    play_halted = 0;
}

TEST_F(MessagePanels, PlayersWithFiveGamesGetNoPagesAndPartnersOfPeopleNoSecondPage) {
    start_people(0x3);
    player_record(0).games = 7;
    play_halted = 1;
    pregame_returned = 0;
    spawn(0, "pregame_caller");
    bool saw_second = false;
    int t = 0;
    // Player 1 on player 0's keys (only player 0 has keys here).
    const ControlRecord kept = control_records[1];
    control_records[1] = control_records[0];
    h.hold_switches(0, SW_TURBO);
    for (; t < 300 && pregame_returned == 0; ++t) {
        h.run_ticks(1);
        EXPECT_LE(shown_from("PlayerLabelImageList"), 1);  // player 1's only
        for (Addr o = object_list; o; o = obj_record(o).link)
            saw_second |= obj_record(o).image == list_entry("PanelImageList", 4);
    }
    h.hold_switches(0, 0);
    control_records[1] = kept;
    EXPECT_FALSE(saw_second);
    EXPECT_NEAR(t, 1 + 3 * 13 + 30, 5);
    player_record(0).games = -1;
    play_halted = 0;
}

}  // namespace
