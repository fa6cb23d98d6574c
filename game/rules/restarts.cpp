// Restarts of play from out of bounds, each a process that takes the ID
// 0x2400 and ends any other: after a basket, at a period start, after a
// shot-clock violation and after a goaltending call, which is here too with
// its banner. A restart holds the players, brings an inbounder to the ball
// and to his spot, walks the others to theirs, makes him pass the ball in
// and then hands control back and restarts the clocks.
//
// The restart keeps r26 = the side code it was started with (0 side 1,
// else side 2) and r15 = the first player of the other side; its data
// starts like a PlayerProcess (inbounder, receiver) so the steering reads it.
#include "content/table_image.h"
#include "game/arena/arena.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/court.h"
#include "shell/data_files.h"
#include "shell/game_tick.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

const TableName period_start_placement("PeriodStartPlacement");
const TableName goaltend_banner("GoaltendBannerStyle");

constexpr u16 PASS_IN_CONTROL = 0x6060;  // Pass and Turbo, held and newly pressed
constexpr s32 SPOT_OUT = 415, SPOT_IN = 395, SPOT_DEPTH = 1129;
constexpr s32 WAIT_TICKS = 159, PICKUP_TICKS = 53, PASS_TICKS = 106;
constexpr u32 SOUND_GOALTEND = 146, SOUND_GOALTEND_LATE = 483;

struct RestartData {
    s32 inbounder;
    s32 receiver;
    s32 count;
};
RestartData& restart() { return proc_data<RestartData>(R[28]); }

#pragma pack(push, 1)
struct Placement {
    s32 player, depth, x, facing;
};
#pragma pack(pop)
static_assert(sizeof(Placement) == 16);

int side_of_code() { return R[26] != 0 ? 1 : 0; }

void set_hold(s32 v) {
    R[0] = static_cast<u32>(v);
    players_set_hold();
}
void set_field(u32 offset, s32 v) {
    R[0] = static_cast<u32>(v);
    R[1] = offset;
    players_set_field();
}
void set_contact_lockout(s32 v) {
    R[0] = static_cast<u32>(v);
    players_set_contact_lockout();
}
void clear_control_words() {
    for (u16& w : control_words) w = 0;
}

// The opening of every restart: this process becomes the only 0x2400.
void take_over() {
    proc_record(R[28]).id = RESTART_ID;
    hud::kill_class(RESTART_ID);
    shot_clock_holder = -1;
    last_shooter = -1;
}

// True when player p has reached (x, depth); his control word steers him there.
bool steer_to(int p, s32 x, s32 depth) {
    R[2] = static_cast<u32>(p);
    R[0] = static_cast<u32>(x);
    R[1] = static_cast<u32>(depth);
    player_steer_to();
    return R[0] == 0;
}
// True when the other three have reached their places.
bool steer_others() {
    R[25] = static_cast<u32>(restart().receiver);
    inbound_steer_others();
    return R[0] == 0;
}
s32 spot_x(s32 from_centre) { return COURT_CENTRE_X + (side_of_code() ? from_centre : -from_centre); }

bool on_floor(int p) {
    const PlayerProcess* pp = player_process_of(p);
    return !pp || pp->airborne == 0;
}
// Steers the inbounder to the ball; true when he is there (or there is no ball).
bool steer_to_ball(int p) {
    if (!ball_object) return true;
    const CourtPoint b = court_point_of(ball_object);
    return steer_to(p, b.x + 6, b.depth);
}

void store_pair(int inbounder) {
    restart().inbounder = inbounder;
    restart().receiver = inbounder ^ 1;
}

}  // namespace

Flow inbound_pass_in();

// --- After a basket -------------------------------------------------------------

Flow basket_restart_hold();
Flow basket_fetch();
Flow basket_fetch_steer();
Flow basket_pickup();
Flow basket_pickup_check();
Flow basket_walk_out();
Flow basket_setup();
Flow basket_ready();

// r26 = the hoop code: 0 side 1 takes the ball out, 4 side 2.
STRETCH(inbound_after_basket_process) {
    play_tick_counter = 0;
    take_over();
    set_contact_lockout(73);
    clear_control_words();
    return proc_sleep(1, basket_restart_hold);
}
STRETCH(basket_restart_hold) {
    ball_holder = last_toucher = -1;
    set_hold(1);
    set_field(offsetof(PlayerProcess, shove), 0);
    const int s = side_of_code();
    inbound_team = s;
    R[15] = static_cast<u32>(2 - 2 * s);
    const int a = 2 * s, b = a + 1;
    const bool ha = human_mask & (1u << a), hb = human_mask & (1u << b);
    const PlayerProcess *pa = player_process_of(a), *pb = player_process_of(b);
    int inbounder = a;
    if (ha != hb) {
        inbounder = ha ? b : a;
    } else if (pa && pb && pb->dist_ball < pa->dist_ball) {
        inbounder = b;
    }
    store_pair(inbounder);
    restart().count = WAIT_TICKS;
    return jump(basket_fetch);
}
STRETCH(basket_fetch) {
    ball_holder = last_toucher = -1;
    return proc_sleep(1, basket_fetch_steer);
}
STRETCH(basket_fetch_steer) {
    steer_others();
    const int p = restart().inbounder;
    if (steer_to_ball(p)) {
        if (on_floor(p)) return jump(basket_pickup);
    } else if (--restart().count <= 0) {
        return jump(basket_pickup);
    }
    return jump(basket_fetch);
}
STRETCH(basket_pickup) {
    if (PlayerProcess* pp = player_process_of(restart().inbounder)) pp->contact_lockout = 0;
    restart().count = PICKUP_TICKS;
    ball_holder = last_toucher = -1;
    return proc_sleep(1, basket_pickup_check);
}
STRETCH(basket_pickup_check) {
    const int p = restart().inbounder;
    if (ball_holder != p && --restart().count > 0) {
        steer_others();
        steer_to_ball(p);
        ball_holder = last_toucher = -1;
        return proc_sleep(1, basket_pickup_check);
    }
    ball_holder = p;
    if (PlayerProcess* pp = player_process_of(p)) pp->dribble_state = 0;
    restart().count = WAIT_TICKS;
    return proc_sleep(1, basket_walk_out);
}
STRETCH(basket_walk_out) {
    steer_others();
    const int p = restart().inbounder;
    ball_holder = p;
    if (!steer_to(p, spot_x(SPOT_OUT), SPOT_DEPTH) && --restart().count > 0) return proc_sleep(1, basket_walk_out);
    if (PlayerProcess* pp = player_process_of(p)) pp->dribble_state = -1;
    call_routine("speech_score_comment_start"_routine);
    restart().count = WAIT_TICKS;
    return proc_sleep(1, basket_setup);
}
STRETCH(basket_setup) {
    if (!steer_others() && --restart().count > 0) return proc_sleep(1, basket_setup);
    return proc_sleep(30, basket_ready);
}
STRETCH(basket_ready) {
    play_tick_counter = 20;
    ball_holder = restart().inbounder;
    return jump(inbound_pass_in);
}

// --- At a period start ------------------------------------------------------------

Flow period_restart_ready();

// r26 = 0: side 1 inbounds; else side 2.
STRETCH(inbound_period_start_process) {
    play_tick_counter = 0;
    take_over();
    set_hold(1);
    clear_control_words();
    camera_y = 0;
    const int s = side_of_code();
    inbound_team = s;
    camera_x = fx_make(s ? 8352 : 7632);
    store_pair(s ? 3 : 0);
    R[15] = static_cast<u32>(2 - 2 * s);
    court_scroll_x = camera_x - fx_make(7992);
    last_toucher = -1;
    const int p = restart().inbounder;
    ball_holder = p;
    if (player_procs[p] && player_objects[p]) {
        const u32 r13 = R[13], r28 = R[28];
        R[13] = player_objects[p];
        R[28] = player_procs[p];
        ball_follow_hand();
        R[13] = r13, R[28] = r28;
    }
    if (rooftop_court && hud::listed(rooftop_scenery_proc))
        proc_set_resume(rooftop_scenery_proc, "rooftop_parallax_update"_stretch);
    const u32 r11 = R[11];
    for (int i = 0; i < 4; ++i) {
        const Placement& pl = mem_cref<Placement>(period_start_placement.addr() + sizeof(Placement) * (4 * s + i));
        R[0] = static_cast<u32>(pl.player);
        R[5] = static_cast<u32>(fx_make(pl.depth));
        R[7] = static_cast<u32>(fx_make(pl.x));
        R[11] = static_cast<u32>(pl.facing);
        player_place_at();
    }
    R[11] = r11;
    return proc_sleep(60, period_restart_ready);
}
STRETCH(period_restart_ready) {
    play_tick_counter = 20;
    return jump(inbound_pass_in);
}

// --- After a violation or a goaltending call ------------------------------------------

Flow violation_restart_hold();
Flow violation_walk_out();
Flow violation_setup();
Flow violation_ready();

// r26 = 0: side 1 gets the ball; else side 2.
STRETCH(inbound_after_violation_process) {
    play_tick_counter = 0;
    take_over();
    set_contact_lockout(25);
    return proc_sleep(1, violation_restart_hold);
}
STRETCH(violation_restart_hold) {
    ball_holder = last_toucher = -1;
    const int s = side_of_code();
    inbound_team = s;
    R[15] = static_cast<u32>(2 - 2 * s);
    set_hold(1);
    set_field(offsetof(PlayerProcess, shove), 0);
    const int a = 2 * s, b = a + 1;
    const PlayerProcess *pa = player_process_of(a), *pb = player_process_of(b);
    store_pair(pa && pb && pb->dist_defend_hoop < pa->dist_defend_hoop ? b : a);
    ball_holder = restart().inbounder;
    last_toucher = -1;
    return proc_sleep(1, violation_walk_out);
}
STRETCH(violation_walk_out) {
    const int p = restart().inbounder;
    ball_holder = p;
    if (PlayerProcess* pp = player_process_of(p)) pp->dribble_state = 0;
    steer_others();
    if (!steer_to(p, spot_x(SPOT_OUT), SPOT_DEPTH)) return proc_sleep(1, violation_walk_out);
    restart().count = WAIT_TICKS;
    return proc_sleep(1, violation_setup);
}
STRETCH(violation_setup) {
    if (!steer_others() && --restart().count > 0) return proc_sleep(1, violation_setup);
    return proc_sleep(60, inbound_pass_in);
}

// --- The pass in, shared by the three restarts ------------------------------------------

Flow pass_in_wait();
Flow pass_in_made();
Flow pass_in_walk_back();
Flow pass_in_clock();

STRETCH(inbound_pass_in) {
    control_words[restart().inbounder & 3] = PASS_IN_CONTROL;
    restart().count = PASS_TICKS;
    return proc_sleep(1, pass_in_wait);
}
STRETCH(pass_in_wait) {
    const PlayerProcess* pp = player_process_of(restart().inbounder);
    const bool passing = pp && (pp->sequence_flags & (1 << 10));
    if (!passing && --restart().count > 0) return proc_sleep(1, pass_in_wait);
    cpu_oop_call_used = 0;
    control_words[restart().inbounder & 3] = 0;
    inbound_team = -1;
    return proc_sleep(30, pass_in_walk_back);
}
STRETCH(pass_in_walk_back) {
    if (!steer_to(restart().inbounder, spot_x(SPOT_IN), SPOT_DEPTH)) return proc_sleep(1, pass_in_walk_back);
    R[0] = R[26];
    start_shot_clock();
    catch_jump_lock = ball_flash_flag = pass_block_timer = spin_timer = dunk_at_rim = 0;
    if (PlayerProcess* pp = player_process_of(restart().inbounder)) pp->forced_control = 0;
    set_hold(0);
    set_field(offsetof(PlayerProcess, shove), 0);
    set_field(offsetof(PlayerProcess, drone_command), 0);
    call_routine("drone_reset"_routine);
    if (game_clock >= CLOCK_2_49_6) return proc_sleep(45, pass_in_clock);
    return jump(pass_in_clock);
}
STRETCH(pass_in_clock) {
    game_clock_stopped = 0;
    return proc_kill_self();
}

// --- Goaltending ------------------------------------------------------------------------

Flow goaltend_restart();
Flow goaltend_banner_late();
Flow goaltend_banner_end();

// r26 = the body object of the player who touched the falling shot.
STRETCH(ref_goaltending_process) {
    const Addr body = R[26];
    int toucher = -1;
    for (int p = 0; p < 4; ++p)
        if (body && player_objects[p] == body) toucher = p;
    if (toucher < 0) return proc_kill_self();  // nobody on court touched it
    const int s = toucher >> 1;
    R[0] = addr_of(team_scores[s ^ 1]);
    R[1] = static_cast<u32>(shot_points);
    add_team_score();
    call_routine("catchup_update"_routine);
    if (last_possessor >= 0 && last_possessor <= 3) count_stat(shot_points == 2 ? 1 : 3, static_cast<u32>(last_possessor));
    update_score_digits();
    shot_points = 0;  // awarded: the same shot cannot score again
    set_contact_lockout(106);
    hud::spawn(0, "goaltend_banner_process"_stretch);
    play_sound_call(SOUND_GOALTEND);
    if (const Addr sb = live_scoreboard()) proc_record(sb).sleep = 152;
    else hud::spawn(0, "show_scoreboard_after_basket"_stretch);
    hud::for_each_panel("show_overhead_marker_sb"_routine, 25);
    R[26] = static_cast<u32>(s);
    return proc_sleep(30, goaltend_restart);
}
STRETCH(goaltend_restart) { return jump(inbound_after_violation_process); }

STRETCH(goaltend_banner_process) {
    const u32 r25 = R[25];
    R[25] = 3;
    hud::spawn(0, "call_sounds_process"_stretch);
    R[25] = r25;
    if (game_clock == 0) return proc_kill_self();
    const Addr style = goaltend_banner.addr();
    R[2] = style;
    set_text_style();
    text_state.line_start = mem_cref<TextStyleEntry>(style).line_start;
    text_state.cursor_x = text_state.x_origin;
    text_state.glyph_id = BANNER_GLYPH_ID;
    R[5] = style + sizeof(TextStyleEntry);
    print_string();
    text_state.cursor_x = 84;
    text_state.cursor_y = 127;
    R[5] += 1;
    print_string();
    R[15] = hud::spawn(0, "flash_banners"_stretch);
    return proc_sleep(53, goaltend_banner_late);
}
STRETCH(goaltend_banner_late) {
    play_sound_call(SOUND_GOALTEND_LATE);
    return proc_sleep(53, goaltend_banner_end);
}
STRETCH(goaltend_banner_end) {
    if (R[15]) {
        R[0] = R[15];
        proc_kill();
    }
    hud::delete_class(BANNER_GLYPH_ID);
    return proc_kill_self();
}
