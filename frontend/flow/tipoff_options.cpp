// At the start of play every person sees the options he switched on for
// the match: a small word icon per option, stacked up from the bottom of
// his column, that runs through a colour cycle and drops off the screen;
// lines in the upper middle announce the match-wide modes.
#include "content/table_image.h"
#include "frontend/flow/flow_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

const TableName icon_x_list("OptionIconXList");              // u32 x of each player's column
const TableName icon_palettes("OptionIconPaletteList");      // Palette references, cycle order
const TableName icon_sounds("OptionIconSoundList");          // SoundCallRecord references
const TableName icon_images("OptionIconImageList");          // the 15 icons
const TableName icon_checks("OptionIconCheckList");          // {u32 option word address, u32 icon}
const TableName message_lines("OptionMessageImageList");     // tournament x3, no catch-up, small players

enum MessageLine : u32 { TOURNAMENT_1, TOURNAMENT_2, TOURNAMENT_3, NO_CATCHUP_LINE, SMALL_PLAYERS_LINE };

constexpr u32 ICON_ID = 0x207C, MESSAGE_ID = 0x207B;
constexpr s32 ICON_DEPTH = 19500;
constexpr u32 ICON_FLAGS = CreationFlags::SCREEN;
constexpr u32 MESSAGE_SOUND = 79, STRAIGHT_JUMP_SOUND = 578;
constexpr s32 FIRST_ICON_Y = 240, ICON_STEP = 9, ICON_GONE_Y = 280;
constexpr s32 ICON_FALL = 0x70000;  // 7 pixels a tick
constexpr s32 MESSAGE_X = 200;
constexpr u32 ICON_CYCLE_TICKS = 3, ICON_SHOWN = 212, MESSAGE_SHOWN = 212, ICONS_DONE = 159;

struct IconCheck {
    u32 word;  // address of the option word
    u32 icon;
};

// Clears the match options in tournament mode; whether it is on.
bool tournament_check() {
    if (!tournament_mode) return false;
    call_routine("powerups_clear_match"_routine);
    return true;
}

Addr message_line(MessageLine k) { return mem_u32(table_record(message_lines.name(), k)); }
void show_line(MessageLine k, s32 y) {
    create_object({fx_make(MESSAGE_X), fx_make(y), message_line(k), ICON_DEPTH, ICON_FLAGS, MESSAGE_ID});
}

}  // namespace

Flow tipoff_powerups_wait_play();
Flow tipoff_powerups_done();
Flow straight_jump_sound_process();
Flow tipoff_message_process();
Flow small_players_message_process();
Flow player_option_icons_process();

Flow tipoff_powerups_check();
STRETCH(tipoff_powerups_process) { return proc_sleep(8, tipoff_powerups_check); }
STRETCH(tipoff_powerups_check) {
    if (!tournament_check()) spawn_process(0, straight_jump_sound_process, 0);
    // A tick first: the match intro halts play for the pre-tip-off pages
    // in the tick this process wakes in.
    return proc_sleep(1, tipoff_powerups_wait_play);
}
STRETCH(tipoff_powerups_wait_play) {
    if (play_halted) return proc_sleep(1, tipoff_powerups_wait_play);
    spawn_process(0, tipoff_message_process, 0);
    spawn_process(0, small_players_message_process, 0);
    for (u32 p = 0; p < 4; ++p) spawn_process(0, player_option_icons_process, 0, 0, p);
    return proc_sleep(ICONS_DONE, tipoff_powerups_done);
}
STRETCH(tipoff_powerups_done) {
    delete_objects_of(MESSAGE_ID);
    return proc_kill_self();
}

Flow straight_jump_sound_play();
STRETCH(straight_jump_sound_process) {
    if (!powerup_straight_jump) return proc_kill_self();
    return proc_sleep(10, straight_jump_sound_play);
}
STRETCH(straight_jump_sound_play) {
    play_sound_call(STRAIGHT_JUMP_SOUND);
    return proc_kill_self();
}

// --- The match-wide lines -----------------------------------------------------------------

Flow option_message_done();
STRETCH(option_message_done) {
    delete_objects_of(MESSAGE_ID);
    return proc_kill_self();
}

STRETCH(tipoff_message_process) {
    if (tournament_check()) {
        no_catchup = 1;
        play_sound_call(MESSAGE_SOUND);
        show_line(TOURNAMENT_1, 44);
        show_line(TOURNAMENT_2, 61);
        show_line(TOURNAMENT_3, 73);
    } else if (no_catchup) {
        play_sound_call(MESSAGE_SOUND);
        show_line(NO_CATCHUP_LINE, 52);
    } else {
        return proc_kill_self();
    }
    return proc_sleep(MESSAGE_SHOWN, option_message_done);
}

STRETCH(small_players_message_process) {
    if (tournament_check() || !powerup_small_players) return proc_kill_self();
    play_sound_call(MESSAGE_SOUND);
    show_line(SMALL_PLAYERS_LINE, 64);
    return proc_sleep(MESSAGE_SHOWN, option_message_done);
}

// --- The icons -----------------------------------------------------------------------------

Flow option_icon_process();
Flow option_icon_cycle();
Flow option_icon_fall();
Flow option_icon_falling();

// r0 = address of the column's x, r1 = y (16.16), r2 = the icon.
ROUTINE(show_option_icon) {
    const s32 x = static_cast<s32>(mem_u32(R[0]));
    const Addr icon = mem_u32(table_record(icon_images.name(), R[2]));
    const Addr obj = create_object({fx_make(x), static_cast<s32>(R[1]), icon, ICON_DEPTH, ICON_FLAGS, ICON_ID});
    if (obj) spawn_process(0, option_icon_process, obj);
}

// r13 = the icon; r25 = the next palette of the cycle.
STRETCH(option_icon_process) {
    play_sound_record(mem_u32(icon_sounds.addr()));
    R[25] = 0;
    return jump(option_icon_cycle);
}
STRETCH(option_icon_cycle) {
    if (R[25] >= table_record_count(icon_palettes.name())) return proc_sleep(ICON_SHOWN, option_icon_fall);
    obj_record(R[13]).palette = mem_u32(icon_palettes.addr() + 4 * R[25]) + 2;
    R[25] += 1;
    return proc_sleep(ICON_CYCLE_TICKS, option_icon_cycle);
}
STRETCH(option_icon_fall) {
    obj_record(R[13]).y_velocity = ICON_FALL;
    return jump(option_icon_falling);
}
STRETCH(option_icon_falling) {
    if (fx_int(obj_record(R[13]).y) < ICON_GONE_Y) return proc_sleep(2, option_icon_falling);
    delete_object(R[13]);
    return proc_kill_self();
}

namespace {
// The side that faces a champion gets the contact bonus and the power.
void champion_options() {
    if (champion_side == 2) {
        powerup_contact_bonus |= 0x3;
        powerup_max_power |= 0x3;
    } else if (champion_side == 1) {
        powerup_contact_bonus |= 0xC;
        powerup_max_power |= 0xC;
    }
}
}  // namespace

// r25 = the player; r15 = the next check; r26 = the next icon's y.
Flow player_option_icons_next();
STRETCH(player_option_icons_process) {
    if (!(human_mask & (1u << (R[25] & 3)))) return proc_kill_self();
    R[15] = 0;
    R[26] = static_cast<u32>(fx_make(FIRST_ICON_Y));
    return jump(player_option_icons_next);
}
STRETCH(player_option_icons_next) {
    const u32 p = R[25] & 3;
    const u32 checks = table_record_count(icon_checks.name());
    while (R[15] < checks) {
        const IconCheck c = mem_cref<IconCheck>(table_record(icon_checks.name(), R[15]));
        R[15] += 1;
        if (c.word == addr_of(powerup_contact_bonus) || c.word == addr_of(powerup_max_power)) champion_options();
        if (!(mem_u32(c.word) & (1u << p))) continue;  // no icon, no time
        R[0] = icon_x_list.addr() + 4 * p;
        R[1] = R[26];
        R[2] = c.icon;
        show_option_icon();
        R[26] = static_cast<u32>(static_cast<s32>(R[26]) - fx_make(ICON_STEP));
        return proc_sleep(2, player_option_icons_next);
    }
    return proc_kill_self();
}
