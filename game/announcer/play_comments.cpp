// The announcer's comments on the play around the shots: passes, catches,
// blocks, steals, knock-downs and misses, the lines at the start and end
// of a period, and the name calls of the four court players.
#include <cstdlib>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/announcer/speech.h"
#include "game/players/attributes.h"
#include "game/players/geometry.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/data_files.h"

namespace {

const TableName player_name_speech("PlayerNameSpeechTable");
const TableName hidden_player_speech("HiddenPlayerSpeechTable");
const TableName nickname_speech("NicknameSpeechList");

constexpr int NICKNAMES_USED = 35;

s32 ball_height() { return obj_record(ball_object).y; }  // 16.16, negative above the floor

// The ball's court point: its x and anchor, and its depth.
s32 ball_x() {
    const ObjectRecord& b = obj_record(ball_object);
    return fx_int(b.x) + fx_int(b.scaled_anchor_x);
}

int team_of_side(int side) { return team_choice[side & 1]; }

// speech_name_lookup: the place in NamePlateTable of player p's lineup plate.
int name_plate_index(int p) {
    const int side = p >> 1;
    const s32 t = team_choice[side];
    const s32 lineup = (side == 0 ? lineup_side1 : lineup_side2)[t < 0 || t > 28 ? 0 : t];
    const Addr plate = mem_u32(lineup_table.addr() + 160 * t + 8 * lineup + 4 * (p & 1));
    for (int k = 0; k < ROSTER_PLAYERS; ++k)
        if (mem_u32(name_plate_table.addr() + 4 * k) == plate) return k;
    return 0;
}

}  // namespace

// --- Name calls ---------------------------------------------------------------------

ROUTINE(speech_set_player_names) {
    AnnouncerState& a = announcer();
    for (int p = 0; p < 4; ++p) {
        u32 first, second, third;
        const PlayerRecord& r = player_record(p);
        if (r.games >= 0 && r.created > 0 && r.nickname >= 0 && r.nickname < NICKNAMES_USED) {
            const Addr pair = nickname_speech.addr() + 8 * static_cast<u32>(r.nickname);
            first = second = mem_u32(pair);
            third = mem_u32(pair + 4);
        } else {
            const u32 i = static_cast<u32>(name_plate_index(p));
            first = table_record(player_name_speech.name(), 2 * ROSTER_PLAYERS + i);
            second = table_record(player_name_speech.name(), i);
            third = table_record(player_name_speech.name(), ROSTER_PLAYERS + i);
            const s32 h = hidden_char_index[p];
            if (h >= 0 && h < HIDDEN_CHARACTERS) {
                first = second = table_record(hidden_player_speech.name(), static_cast<u32>(h));
                third = table_record(hidden_player_speech.name(), static_cast<u32>(HIDDEN_CHARACTERS + h));
            }
        }
        a.name_calls[p][0] = first;
        a.name_calls[p][1] = second;
        a.third_calls[p ^ 1] = third;
    }
}

// --- Passes and catches ------------------------------------------------------------------

// r1 = the passer; carry set when nothing was said.
ROUTINE(speech_pass) {
    const int passer = static_cast<int>(R[1] & 3);
    if (speech_chance(300)) {
        const PlayerProcess& pp = player_data(player_procs[passer]);
        return speech_answer(speech_play_pick(pp.dist_teammate <= 570 ? PASS_NEAR : PASS_FAR));
    }
    if (play_tick_counter <= 159) return speech_answer(false);
    speech_play(announcer().third_calls[passer]);
    speech_name_player(passer ^ 1);
    speech_answer(true);
}

ROUTINE(speech_alley_oop) { speech_play_pick(ALLEY_OOP); }

ROUTINE(speech_catch) {
    if (game_clock == 0 || ball_holder < 0) return;
    const s32 hoop_x = ball_x() < COURT_CENTRE_X ? LEFT_HOOP_X : RIGHT_HOOP_X;
    const s32 depth = fx_int(obj_record(ball_object).z);
    if (geom_distance(ball_x() - hoop_x, depth - HOOP_DEPTH) <= 22) {
        speech_play_pick(CATCH_NEAR_HOOP);
        return;
    }
    if (speech_chance(500) && play_tick_counter < 106) {
        speech_play_pick(CATCH_REPEAT);
        return;
    }
    const int holder = ball_holder & 3;
    if (speech_chance(200)) {
        speech_chain({{team_name_call(0, team_of_side(holder >> 1))}, {sound_record(490)}});
        return;
    }
    const Addr phrase = speech_pick(CATCH_PHRASE);
    if (!phrase) return;
    speech_chain({{announcer().name_calls[holder][0]}, {phrase}});
    speech_name_player(holder);
}

// r0 = the pass target.
ROUTINE(speech_interception) { speech_play_pick(INTERCEPTION); }
ROUTINE(speech_steal) { speech_play_pick(STEAL); }

// --- Blocks, knock-downs, fakes -------------------------------------------------------------

ROUTINE(speech_block) {
    if (ball_height() <= fx_make(-38) && rim_rebound_timer == 0) speech_play_pick(BLOCK);
}
ROUTINE(speech_block_and_hold) { speech_play_pick(BLOCK_AND_HOLD); }
ROUTINE(speech_block_and_catch) {
    if (ball_height() <= fx_make(-75)) speech_play_pick(BLOCK_AND_CATCH);
    else speech_play_record(505);
}
ROUTINE(speech_block_swat) {
    if (rim_rebound_timer == 0) speech_play_pick(SWAT);
}
ROUTINE(speech_knockdown) {
    speech_play_pick(KNOCKDOWN);
    speech_answer(false);
}
ROUTINE(speech_dunk_on_defender) { speech_play_pick(DUNK_ON_DEFENDER); }
ROUTINE(speech_pump_fake) { speech_play_pick(PUMP_FAKE); }

// The ball left the rim zone in a period's last minute without going in.
ROUTINE(speech_miss) {
    const int p = last_possessor & 3;
    if (misses_in_a_row[p] >= 2) {
        if (rim_hits >= 3) {
            speech_play_record(speech_coin() ? 445 : 441);
        } else if (speech_play_pick(REPEATED_MISS)) {
            misses_in_a_row[p] = 0;
        }
        return;
    }
    if (game_clock == 0) speech_play_record(446);
    else speech_play_pick(MISS);
}

// --- Periods and the match ------------------------------------------------------------------

// The crowd's loop of the court the match is played on.
ROUTINE(speech_game_intro) { speech_play_record(rooftop_court ? 58 : 60); }

ROUTINE(speech_period_leader) {
    const int leader = team_scores[0] > team_scores[1] ? 0 : 1;
    speech_chain({{team_name_call(2, team_of_side(leader))}, {sound_record(339)}});
}

// r0 = the player of the game.
ROUTINE(speech_player_of_game) {
    speech_chain({{sound_record(period >> 2 ? 548 : 547)}, {announcer().name_calls[R[0] & 3][1]}});
}
