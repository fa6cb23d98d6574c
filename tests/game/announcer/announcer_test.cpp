// The announcer through the harness: its routines are called as the shot,
// basket, pass and inbound code call them, with the event words set as
// that code sets them, and what it says is read off the sound channels and
// the chain it queued.
#include <set>

#include "content/sound_records.h"
#include "game/announcer/announcer_state.h"
#include "game/announcer/speech.h"
#include "runtime/random.h"
#include "shell/game_tick.h"
#include "shell/sound_calls.h"
#include "tests/game/court_fixture.h"

namespace {

struct Announcer : CourtMatch {
    void SetUp() override {
        Harness::Match m;
        m.arena = true;
        start(m);
        snd_stop_all();
    }
    static AnnouncerState& A() { return announcer(); }
    static Addr record(u32 n) { return table_record("SoundCallTable", n); }
    static Addr team_name(int set, int team) { return table_record("TeamNameSpeechTable", static_cast<u32>(set * 31 + team)); }
    static Addr number(int n) { return table_record("NumberSpeechTable", static_cast<u32>(n)); }

    // The script a call started on its channel: the channel is at its
    // first step until the next tick.
    static bool playing(Addr call) {
        const SoundCallRecord& c = mem_cref<SoundCallRecord>(call);
        return sound_channels[c.control & 7].position == c.target + sizeof(SoundScript);
    }
    // The calls of the list that the announcer reads as list i.
    static std::set<Addr> list(int i) {
        const Addr first = table_record("SpeechChoiceList", static_cast<u32>(i));
        const Addr end = table_record("SpeechChoiceList", static_cast<u32>(i + 1));
        std::set<Addr> out;
        for (Addr a = first; a < end; a += 4) out.insert(mem_u32(a));
        return out;
    }
    static void call(const char* name, u32 r0 = 0, u32 r1 = 0) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[0] = r0;
        R[1] = r1;
        call_routine(code_ref(name));
        R[28] = r28;
    }
    // The entries of the chain being played, from the one playing now.
    static std::vector<Addr> chain_calls() {
        std::vector<Addr> out;
        if (!sound_chain_next) return out;
        Addr e = sound_chain_next - sizeof(SoundChainEntry);
        for (;;) {
            const SoundChainEntry& s = mem_cref<SoundChainEntry>(e);
            out.push_back(+s.call);  // by value: the entry is packed
            if (s.gap < 0) break;
            e += sizeof(SoundChainEntry);
        }
        return out;
    }
};

TEST_F(Announcer, EveryPlayerHasThreeNameCallsFromHisRosterPlate) {
    const Addr names = table_addr("PlayerNameSpeechTable");
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        // Sets 3, 1 and 2 of one row; the third call is read through the team-mate.
        const Addr first = A().name_calls[p][0], second = A().name_calls[p][1], third = A().third_calls[p ^ 1];
        ASSERT_GE(second, names);
        const u32 row = (second - names) / sizeof(SoundCallRecord);
        ASSERT_LT(row, 145u);
        EXPECT_EQ(first, names + (2 * 145 + row) * sizeof(SoundCallRecord));
        EXPECT_EQ(third, names + (145 + row) * sizeof(SoundCallRecord));
    }
}

TEST_F(Announcer, CreatedAndHiddenPlayersAreNamedTheirOwnWay) {
    player_record(1).games = 3;
    player_record(1).created = 1;
    player_record(1).nickname = 34;
    player_record(2).games = 3;
    player_record(2).created = 1;
    player_record(2).nickname = 35;  // past the nicknames: named from his plate
    hidden_char_index[3] = 7;
    call("speech_set_player_names");
    const Addr nick = table_addr("NicknameSpeechList") + 8 * 34;
    EXPECT_EQ(+A().name_calls[1][0], mem_u32(nick));
    EXPECT_EQ(+A().name_calls[1][1], mem_u32(nick));
    EXPECT_EQ(+A().third_calls[0], mem_u32(nick + 4));
    EXPECT_GE(+A().name_calls[2][0], table_addr("PlayerNameSpeechTable"));
    EXPECT_LT(+A().name_calls[2][0], table_addr("PlayerNameSpeechTable") + table_size("PlayerNameSpeechTable"));
    EXPECT_EQ(+A().name_calls[3][0], table_record("HiddenPlayerSpeechTable", 7));
    EXPECT_EQ(+A().name_calls[3][1], table_record("HiddenPlayerSpeechTable", 7));
    EXPECT_EQ(+A().third_calls[2], table_record("HiddenPlayerSpeechTable", 57 + 7));
}

// The name rule: the same player is not named twice within 106 ticks of
// play; another player is named at once.
TEST_F(Announcer, NobodyIsNamedTwiceWithinTheQuietTime) {
    call("speech_say_player", 2);
    EXPECT_TRUE(playing(A().name_calls[2][0]));
    EXPECT_FALSE(cond_below());
    h.run_ticks(50);
    snd_stop_all();
    call("speech_say_player", 2);
    EXPECT_TRUE(cond_below());
    EXPECT_FALSE(playing(A().name_calls[2][0]));
    call("speech_say_player", 1);
    EXPECT_FALSE(cond_below());
    EXPECT_EQ(A().last_named, 1);
    EXPECT_EQ(play_tick_counter, 0);
}

// A dunk goes in: the shot names the dunker as he takes off, the basket
// either names him again or says the comment of the dunk's kind.
TEST_F(Announcer, AMadeDunkBringsADunkCommentNamingTheDunker) {
    const std::set<Addr> kind3 = list(23 + 2);
    int named = 0, commented = 0;
    for (u32 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        random_seed = seed;
        snd_stop_all();
        play_tick_counter = 200;
        A().last_named = 0;
        A().event = 8;  // a dunk from 120 or nearer
        shot_outcome = 1;
        A().dunk_comment = 3;
        game_clock = 0x01300000;
        player(2).sequence_flags = 1 << 1;  // his move is a dunk
        call("speech_shot", 2);
        EXPECT_TRUE(playing(A().name_calls[2][0]));
        snd_stop_all();
        streak_player = 2;
        streak_count = 1;
        call("speech_basket");
        if (playing(A().name_calls[2][1])) {
            ++named;
        } else {
            bool said = false;
            for (Addr line : kind3) said |= line && playing(line);
            EXPECT_TRUE(said);
            ++commented;
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(commented, named);
}

// The move scripts call the announcer as they run: a dunk sets its comment
// kind and makes its call as he leaves the floor; a jump shot let go of
// before the leap is a pump fake.
TEST_F(Announcer, TheMoveScriptsCallTheAnnouncerAtTheirMoments) {
    auto heard = [&](const std::set<Addr>& lines, int ticks) {
        for (int t = 0; t < ticks; ++t) {
            h.run_ticks(1);
            for (Addr line : lines)
                if (line && playing(line)) return true;
        }
        return false;
    };
    std::set<Addr> mixed = list(DUNK_SCRIPT_FIRST);
    mixed.insert(record(555));
    // 59 in octant 0: comment kind 1 and the two-part call; 63 in octant 1:
    // kind 1 and a line of the dunk calls.
    struct Case {
        s32 seq, facing;
        std::set<Addr> lines;
    };
    for (const Case& c : {Case{59, 0x00, mixed}, Case{63, 0x10, list(DUNK_CALL)}}) {
        SCOPED_TRACE(c.seq);
        snd_stop_all();
        A().dunk_comment = 0;
        give_ball(0);
        start_move(0, c.seq, c.facing);
        EXPECT_TRUE(heard(c.lines, 6));
        EXPECT_EQ(A().dunk_comment, 1);
        for (int t = 0; t < 400 && player(0).sequence == c.seq; ++t) h.run_ticks(1);
    }
    // Sequence 29 with Shoot not held: the fake, and one of its lines
    // (half of them are silence).
    int faked = 0;
    for (u32 seed = 1; seed <= 12; ++seed) {
        random_seed = seed;
        snd_stop_all();
        start_move(3, 29, 0x40);
        faked += heard(list(PUMP_FAKE), 8);
        EXPECT_EQ(player(3).airborne, 0);
        h.run_ticks(10);
    }
    EXPECT_GT(faked, 0);
}

// After a basket, the score comment names the scoring team and says by how
// much it leads or trails.
TEST_F(Announcer, AScoreCommentNamesTheTeamAndTheDifference) {
    team_scores[0] = 10, team_scores[1] = 17;  // side 2 scored and leads by 7
    const Addr table = table_addr("ScoreSpeechTable");
    bool heard = false;
    for (u32 seed = 1; seed <= 60 && !heard; ++seed) {
        random_seed = seed;
        snd_stop_all();
        game_clock = 0x01300000;
        const u32 r28 = R[28], r26 = R[26];
        R[28] = process_list_head();
        R[26] = 0;  // side 1 takes the ball out
        call_routine(code_ref("speech_score_comment_start"));
        R[28] = r28, R[26] = r26;
        for (int t = 0; t < 64 && !sound_chain_next; ++t) h.run_ticks(1);
        const std::vector<Addr> calls = chain_calls();
        if (calls.size() < 2 || (calls[0] != team_name(0, 1) && calls[0] != team_name(1, 1))) continue;
        heard = true;
        // The phrase is one of the leading list's; the number is 7.
        bool phrase = false;
        for (int k = 0; k < 6; ++k) phrase |= calls[1] == mem_u32(table + 8 * k + 2);
        EXPECT_TRUE(phrase);
        if (calls.size() == 3) {
            EXPECT_EQ(calls[2], number(7));
        }
    }
    EXPECT_TRUE(heard);
}

TEST_F(Announcer, NoScoreCommentInThePeriodsLastTenSeconds) {
    game_clock = 0x0900;  // 0:09.0
    const int before = [] {
        int n = 0;
        for (Addr p = process_list; p; p = proc_record(p).link) ++n;
        return n;
    }();
    call("speech_score_comment_start");
    int after = 0;
    for (Addr p = process_list; p; p = proc_record(p).link) ++after;
    EXPECT_EQ(after, before);
}

// A tying three at 0:03.0 of the fourth quarter: the shot says so, and the
// basket brings the buzzer-beater line.
TEST_F(Announcer, ATyingThreeInTheLastSecondsAndItGoesIn) {
    period = 3;
    game_clock = 0x300;
    team_scores[0] = 40, team_scores[1] = 43;
    shot_points = 3;
    A().event = 3;
    call("speech_shot", 0);
    EXPECT_EQ(A().clock_shot, 2);
    EXPECT_TRUE(playing(record(561)) || playing(record(291)));
    snd_stop_all();
    streak_player = 0;
    call("speech_basket");
    EXPECT_TRUE(playing(record(301)));
}

// A chain still queued is never rebuilt under the sound call: a second
// comment that loses its channel leaves the first one to finish.
TEST_F(Announcer, AQueuedChainFinishesWhenAnotherCommentIsRefused) {
    team_scores[0] = 30, team_scores[1] = 20;
    call("speech_period_leader");  // the leader's name, then record 339
    ASSERT_NE(sound_chain_next, 0u);
    const Addr queued = sound_chain_next;
    const SoundChainEntry before = mem_cref<SoundChainEntry>(queued);
    EXPECT_EQ(+before.call, record(339));
    // The match-up line opens on the same channel at the same priority:
    // refused while the team name holds it.
    const u32 r28 = R[28];
    R[28] = process_list_head();
    proc_spawn(0, stretch_of(code_ref("speech_matchup_process")));
    R[28] = r28;
    h.run_ticks(1);
    EXPECT_EQ(sound_chain_next, queued);
    EXPECT_EQ(+mem_cref<SoundChainEntry>(queued).call, record(339));
    for (int t = 0; t < 200 && sound_chain_next; ++t) h.run_ticks(1);
    EXPECT_EQ(sound_channels[0].priority, (static_cast<s32>(mem_cref<SoundCallRecord>(record(339)).control) >> 4) + 1);
}

TEST_F(Announcer, OnlyOneBackboardCommentRunsAtATime) {
    give_ball(1);
    ball_holder = -1;
    auto count = [] {
        int n = 0;
        for (Addr p = process_list; p; p = proc_record(p).link) n += proc_record(p).resume == code_ref("backboard_comment_look");
        return n;
    };
    for (int k = 0; k < 2; ++k) {
        const u32 r28 = R[28], r13 = R[13];
        R[28] = process_list_head();
        R[13] = ball_object;
        proc_spawn(0, stretch_of(code_ref("speech_backboard_process")));
        R[28] = r28, R[13] = r13;
    }
    h.run_ticks(2);
    EXPECT_EQ(+announcer().backboard_busy, 1);
    EXPECT_EQ(count(), 1);
    h.run_ticks(200);
    EXPECT_EQ(+announcer().backboard_busy, 0);
}

}  // namespace
