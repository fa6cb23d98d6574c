// The comments on a shot: one line as it leaves the hand (speech_shot)
// and one when it drops (speech_basket), chosen by the kind of shot through
// the routine tables of SpeechChoiceList, with the clock, streak and
// bad-miss comments tried first.
#include "game/announcer/speech.h"
#include "game/moves/move_formats.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

PlayerProcess& shooter_data() { return player_data(player_procs[announcer().shooter & 3]); }

bool buzzer_attempt() { return game_clock <= CLOCK_0_02_0 && speech_play_record(298); }

// A shot in the last seconds: at the buzzer, to tie or to take the lead.
bool clock_shot() {
    AnnouncerState& a = announcer();
    if (a.event >= 7) return buzzer_attempt();
    if (game_clock > CLOCK_0_04_0) return false;
    if (period <= 2) return buzzer_attempt();
    const s32 d = a.score_difference;
    if (d > 0) return buzzer_attempt();
    if (d + shot_points == 0) {
        a.clock_shot = 2;
        return speech_play_record(speech_coin() ? 561 : 291);
    }
    if (d + shot_points > 0) {
        a.clock_shot = 1;
        return speech_play_record(299);
    }
    return buzzer_attempt();
}

bool bad_miss_release() {
    AnnouncerState& a = announcer();
    const bool say = a.shot_outcome < 0 || (a.shot_outcome == 0 && speech_chance(100));
    if (!say) return false;
    a.bad_miss_said = 1;
    return speech_play_pick(BAD_MISS);
}

bool wide_open() {
    const PlayerProcess& s = shooter_data();
    return speech_chance(450) && s.dist_opponent1 >= 140 && s.dist_opponent2 >= 140 && speech_play_pick(WIDE_OPEN);
}

// A line of the list, or the shooter's name when the entry is empty.
bool line_or_name(SpeechList list) {
    const Addr line = speech_pick(list);
    return line ? speech_play(line) : speech_say_player_number(announcer().shooter);
}

bool bad_miss_scored() {
    const AnnouncerState& a = announcer();
    return a.event < 7 && a.bad_miss_said && speech_play_pick(BAD_MISS_SCORED);
}

bool swish(u32 chance) {
    if (rim_hits >= 9) return bad_miss_scored();
    return rim_hits == 0 && backboard_hits == 0 && speech_chance(chance) && speech_play_pick(SWISH);
}

// At 0:00.0 the basket is the buzzer-beater, and that is all.
bool buzzer_basket() { return game_clock == 0 && speech_play_record(301); }

bool streak() {
    if (game_clock == 0) return false;
    if (streak_count == 2) return speech_play_record(speech_coin() ? 576 : 526);
    if (streak_count >= 3 && (fire_mask >> (streak_player & 3) & 1)) {
        if (announcer().event == 0 && speech_chance(400)) return speech_run_table(BASKET_ROUTINES, 0);
        return speech_play_pick(ON_FIRE);
    }
    return false;
}

bool late_game_basket() {
    AnnouncerState& a = announcer();
    if (a.clock_shot == 2) return speech_play_record(301);
    if (a.clock_shot == 1) return game_clock <= CLOCK_0_45_0 && speech_play_record(300);
    if (period <= 2) {
        a.lead_said = a.close_game_said = 0;
        return false;
    }
    if (game_clock > CLOCK_0_45_0 || game_clock < CLOCK_0_02_0 || a.lead_said) return false;
    const int side = side_of_player(streak_player);
    const s32 d = side_lead(side);
    if (d >= 6) {
        a.lead_said = 1;
        return d >= 9 ? speech_play_record(337) : speech_play_pick(BIG_LEAD);
    }
    if (d < 3 || a.close_game_said || game_clock > CLOCK_0_25_0) return false;
    if (speech_coin()) {
        speech_chain({{team_name_call(0, team_choice[side ^ 1]), 10}, {sound_record(344)}});
        return true;
    }
    a.close_game_said = 1;
    return speech_play_record(speech_coin() ? 530 : 344);
}

}  // namespace

// --- As the shot leaves the hand --------------------------------------------

// r0 = the shooter; r1 and r2 are kept.
ROUTINE(speech_shot) {
    AnnouncerState& a = announcer();
    a.shooter = static_cast<s32>(R[0] & 3);
    a.score_difference = side_lead(side_of_player(a.shooter));
    a.bad_miss_said = 0;
    a.clock_shot = 0;
    if (clock_shot()) return;
    const PlayerProcess& s = shooter_data();
    if (speech_chance(350) && (s.dist_opponent1 <= 40 || s.dist_opponent2 <= 40) &&
        !(s.sequence_flags & (SeqFlag::ATTEMPT | SeqFlag::LAYUP))) {
        speech_play_pick(CONTESTED_SHOT);
        return;
    }
    speech_run_table(SHOT_ROUTINES, a.event);
}

ROUTINE(speech_shot_heave) { speech_answer(speech_play_pick(HEAVE_SHOT)); }
ROUTINE(speech_shot_long_three) { speech_answer(speech_play_pick(LONG_THREE)); }

// A two-point jump shot, by where the object in r13 stands and how far out.
ROUTINE(speech_shot_jump) {
    if (bad_miss_release()) return speech_answer(true);
    const s32 depth = R[13] ? fx_int(obj_record(R[13]).z) : HOOP_DEPTH;
    const SpeechList list = depth < 1068 || depth > 1226 ? JUMP_SHOT_B
                          : announcer().shot_distance <= 155     ? JUMP_SHOT_A
                                                         : JUMP_SHOT_C;
    speech_answer(line_or_name(list));
}

ROUTINE(speech_shot_three) {
    if (bad_miss_release() || wide_open()) return speech_answer(true);
    if (speech_chance(250) && game_clock < CLOCK_2_49_6 && streak_count != 0) return speech_answer(speech_play_record(292));
    speech_answer(speech_play_pick(THREE_POINTER));
}

ROUTINE(speech_shot_close) {
    AnnouncerState& a = announcer();
    a.close_shot_said = 0;
    if (bad_miss_release()) return speech_answer(true);
    const Addr line = speech_pick(a.shot_distance < 120 ? CLOSE_SHOT_NEAR : CLOSE_SHOT_FAR);
    if (!line) return speech_answer(speech_say_player_number(a.shooter));
    a.close_shot_said = 1;
    speech_answer(speech_play(line));
}

ROUTINE(speech_shot_layup) { speech_answer(last_shooter == announcer().shooter && speech_play_pick(LAYUP)); }
ROUTINE(speech_shot_event6) { speech_answer(line_or_name(EVENT6_SHOT)); }
ROUTINE(speech_shot_dunk) { speech_answer(speech_say_player_number(announcer().shooter)); }
ROUTINE(speech_silent) { speech_answer(false); }

// --- When it drops --------------------------------------------------------------

// r13 = the ball; r1 and r2 are kept.
ROUTINE(speech_basket) {
    if (late_game_basket() || streak() || bad_miss_scored()) return;
    if (streak_count >= 3 && speech_chance(100)) {
        speech_play_record(speech_coin() ? 281 : 282);
        return;
    }
    speech_run_table(BASKET_ROUTINES, announcer().event);
}

ROUTINE(speech_basket_heave) { speech_answer(buzzer_basket() || speech_play_pick(HEAVE_BASKET)); }
ROUTINE(speech_basket_long_three) { speech_answer(buzzer_basket() || speech_play_pick(LONG_THREE_BASKET)); }

ROUTINE(speech_basket_two) {
    if (swish(400)) return speech_answer(true);
    if (speech_chance(400) && backboard_hits > 0) return speech_answer(speech_play_pick(BANK_BASKET));
    speech_answer(speech_play_pick(TWO_POINT_BASKET));
}

ROUTINE(speech_basket_three) {
    speech_answer(buzzer_basket() || swish(200) || speech_play_pick(THREE_POINT_BASKET));
}

ROUTINE(speech_basket_close) {
    if (buzzer_basket()) return speech_answer(true);
    if (announcer().close_shot_said) return speech_answer(speech_run_table(SHOT_ROUTINES, 2));
    speech_answer(speech_play_record(385));
}

ROUTINE(speech_basket_layup) { speech_answer(speech_play_pick(LAYUP_BASKET)); }
ROUTINE(speech_basket_event6) { speech_answer(speech_play_pick(EVENT6_BASKET)); }

ROUTINE(speech_basket_dunk) {
    if (speech_chance(300)) return speech_answer(speech_play(announcer().name_calls[streak_player & 3][1]));
    speech_answer(speech_run_table(DUNK_ROUTINES, announcer().dunk_comment));
}

// Dunk comment kinds 1-5: one line of the kind's list.
ROUTINE(speech_dunk_comment) {
    const s32 kind = announcer().dunk_comment;
    speech_answer(kind >= 1 && kind <= 5 && speech_play_pick(static_cast<SpeechList>(DUNK_KIND_1 + kind - 1)));
}

// --- Script commands of the dunk sequences ----------------------------------------

// 2 argument bytes: the dunk comment kind the basket will bring.
ROUTINE(hook_set_dunk_comment) {
    announcer().dunk_comment = mem_s16(R[12]);
    R[12] += 2;
}

ROUTINE(hook_speech_dunk_call) { speech_play_pick(DUNK_CALL); }

// Also called hook_speech_dunk_script: the slam call, or a two-part line
// whose second part waits in its own script for the first to be said.
ROUTINE(hook_dunk_sound_call) {
    if (speech_chance(400)) {
        speech_play_record(555);
        return;
    }
    speech_play_pick(DUNK_SCRIPT_FIRST);
    speech_play_pick(DUNK_SCRIPT_SECOND);
}
