// The announcer's processes: the idle name calls, the comments that come a
// moment after what set them off (backboard, loose ball, tip-off, score,
// shot-clock violation) and the lines of the team select and match-up.
#include <cstdlib>

#include "content/table_image.h"
#include "game/announcer/speech.h"
#include "game/moves/move_formats.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/data_files.h"
#include "shell/sound_calls.h"

namespace {

const TableName score_speech("ScoreSpeechTable");

constexpr u32 QUIET_TICKS = 106, CHATTER_AFTER_NAME = 212;
constexpr s32 FAST_OFF_THE_BOARD = 0x1FFF;

#pragma pack(push, 1)
struct ScoreSpeechEntry {
    s16 team_set;  // negative none, 0 the first set, above 0 the second
    u32 phrase;
    s16 number;    // 0 or more: the score difference follows
};
#pragma pack(pop)
static_assert(sizeof(ScoreSpeechEntry) == 8);

bool chatter_waits() {
    if (game_clock == 0 || inbound_team >= 0 || sound_chain_next != 0 || ball_holder < 0) return true;
    return player_data(player_procs[ball_holder & 3]).sequence_flags & SeqFlag::ATTEMPT;
}

// The score after a basket, by the side that scored.
void say_score(s32 side_out) {
    if (team_scores[0] == team_scores[1]) {
        if (speech_chance(800) && team_scores[0] < 60) speech_chain({{sound_record(342)}, {number_call(team_scores[0])}});
        else speech_play_record(speech_coin() ? 340 : 341);
        return;
    }
    const int side = side_out == 0 ? 1 : 0;
    const s32 d = side_lead(side);
    if (std::abs(d) > 59) return;
    const u32 n = random_upto(5) + (d > 0 ? 0 : 6);
    const ScoreSpeechEntry& e = mem_cref<ScoreSpeechEntry>(table_record(score_speech.name(), n));
    const Addr team = e.team_set < 0 ? 0 : team_name_call(e.team_set > 0 ? 1 : 0, team_choice[side]);
    speech_chain({{team}, {e.phrase}, {e.number >= 0 ? number_call(std::abs(d)) : 0}});
}

void play_sequence(SpeechList list) {
    const u32 r0 = R[0];
    R[0] = speech_pick(list);
    if (R[0]) snd_call_chain();
    R[0] = r0;
}

}  // namespace

// --- Idle name calls ------------------------------------------------------------------

Flow idle_chatter_step();
STRETCH(idle_chatter_process) {
    R[15] = QUIET_TICKS;
    return proc_sleep(1, idle_chatter_step);
}
STRETCH(idle_chatter_step) {
    if (chatter_waits()) return jump(idle_chatter_process);
    if (--R[15] != 0) return proc_sleep(1, idle_chatter_step);
    if (ball_holder == announcer().last_named && play_tick_counter < static_cast<s32>(QUIET_TICKS))
        return jump(idle_chatter_process);
    speech_say_player_number(ball_holder);
    R[15] = CHATTER_AFTER_NAME;
    return proc_sleep(1, idle_chatter_step);
}

// --- Off the backboard ------------------------------------------------------------------
// r13 = the ball; r15 = the rim hits when it started. Only one runs at a time.

Flow backboard_comment_look();
Flow backboard_comment_late();
STRETCH(backboard_comment_done) {
    announcer().backboard_busy = 0;
    return proc_kill_self();
}
STRETCH(speech_backboard_process) {
    if (announcer().backboard_busy) return proc_kill_self();
    announcer().backboard_busy = 1;
    R[15] = static_cast<u32>(rim_hits);
    return proc_sleep(7, backboard_comment_look);
}
STRETCH(backboard_comment_look) {
    if (rim_hits != static_cast<s32>(R[15])) return jump(backboard_comment_done);
    if (std::abs(obj_record(R[13]).x_velocity) >= FAST_OFF_THE_BOARD) return proc_sleep(15, backboard_comment_late);
    if (!speech_chance(250)) return jump(backboard_comment_done);
    speech_play_record(296);
    return proc_sleep(70, backboard_comment_done);
}
STRETCH(backboard_comment_late) {
    if (basket_state < 0 || rim_hits >= 4) return jump(backboard_comment_done);
    speech_play_pick(BACKBOARD);
    return proc_sleep(70, backboard_comment_done);
}

// --- Comments a moment later ----------------------------------------------------------------

STRETCH(loose_ball_comment) {
    if (ball_holder < 0) speech_play_pick(LOOSE_BALL);
    return proc_kill_self();
}
STRETCH(speech_loose_ball_process) { return proc_sleep(20, loose_ball_comment); }

STRETCH(speech_tipoff_process) {
    if (speech_chance(450)) speech_play_record(541);
    return proc_kill_self();
}

STRETCH(speech_shot_clock_violation_process) {
    speech_play_record(601);  // holds channel 1 a moment; the line follows on channel 0
    speech_play_pick(SHOT_CLOCK_VIOLATION);
    return proc_kill_self();
}

// r13 = the team.
STRETCH(team_name_comment) {
    speech_play(team_name_call(0, static_cast<int>(R[13])));
    return proc_kill_self();
}
STRETCH(speech_team_name_process) { return proc_sleep(10, team_name_comment); }

STRETCH(speech_matchup_process) {
    speech_chain({{team_name_call(2, team_choice[0])}, {sound_record(218)}, {team_name_call(2, team_choice[1])}});
    return proc_kill_self();
}

// --- The score comment after a basket ---------------------------------------------------------
// r26 = the side taking the ball out (0 side 1, else side 2).

Flow score_comment_say();
STRETCH(speech_score_comment_process) { return proc_sleep(63, score_comment_say); }
STRETCH(score_comment_say) {
    if (game_clock == 0) return proc_kill_self();
    const u32 r = random_upto(99);
    if (r >= 46 && r <= 60) {
        say_score(static_cast<s32>(R[26]));
    } else if (r >= 61 && r <= 87) {
        if (rooftop_court) speech_play_pick(ROOFTOP);
        else play_sequence(team_scores[0] >= team_scores[1] ? SIDE1_AHEAD_SEQUENCES : SIDE2_AHEAD_SEQUENCES);
    } else if (r >= 88 && !rooftop_court) {
        play_sequence(GENERAL_SEQUENCES);
    }
    return proc_kill_self();
}

// Not in the last ten seconds of a period.
ROUTINE(speech_score_comment_start) {
    if (game_clock < CLOCK_0_10_0) return;
    const u32 r1 = R[1], r11 = R[11];
    proc_spawn(0, speech_score_comment_process);
    R[1] = r1, R[11] = r11;
}
