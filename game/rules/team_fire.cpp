// A side on fire: the flame icon at its end of the screen with a count
// that runs down from 25 while the side on fire has the ball and the
// clock runs, its own music while it lasts, and the "TEAM FIRE!" banner.
#include <algorithm>

#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

const TableName flame_images("FlameImageList");       // 20 frames, then 0
const TableName number_header("FireNumberHeader");    // the 17 x 9 number picture
const TableName numbers("NumberFrameList");           // 162 pixel references
const TableName steps_table("TeamFireStepTable");     // 3-tick steps per count by clock speed


constexpr u32 FIRE_ID = 0x2095, FIRE_FLAGS = CreationFlags::SCREEN_LAYOUT;
constexpr u32 FLAME_PALETTE = 271;
constexpr u32 START_COUNT = 25, BEEP_FROM = 5;
constexpr u32 FIRE_START_SOUND = 591, FIRE_MUSIC = 13, COUNT_BEEP = 117;
constexpr u32 FIRE_STEP_TICKS = 3;

#pragma pack(push, 1)
struct TeamFire {
    u32 next_flame;  // the next FlameImageList entry
    u32 count;       // the NumberFrameList entry shown
    s32 steps;       // steps per count
    s32 counter;     // steps left of this count
};
#pragma pack(pop)
TeamFire& fire() { return proc_data<TeamFire>(R[28]); }

// The period's music plays on unless an option keeps it through the fire.
bool fire_music() { return !(powerup_period_music && game_phase != 1); }

}  // namespace

// r15 = the side code (team_streak_hoop: 4 side 1, 0 side 2), then r26;
// r15 = the flame and r13 = the count after set-up.
Flow banner_team_fire();
Flow team_fire_setup();
Flow team_fire_tick();
Flow team_fire_end();

STRETCH(team_fire_process) {
    play_sound_call(FIRE_START_SOUND);
    spawn_process(0, banner_team_fire, R[13], R[15], R[25], R[26]);
    R[26] = R[15];
    return proc_sleep(3, team_fire_setup);
}

STRETCH(team_fire_setup) {
    if (fire_music()) play_sound_call(FIRE_MUSIC);
    const s32 x = R[26] ? 64 : 296;
    R[15] = create_object({fx_make(x), fx_make(3), mem_u32(flame_images.addr()), 5000, FIRE_FLAGS, FIRE_ID,
                           table_record(palette_list.name(), FLAME_PALETTE)});
    R[13] = create_object({fx_make(x + 8), fx_make(20), number_header.addr(), 4999, FIRE_FLAGS, FIRE_ID});
    TeamFire& f = fire();
    f.next_flame = flame_images.addr() + 4;
    f.count = START_COUNT;
    if (R[13]) obj_record(R[13]).pixels = mem_u32(numbers.addr() + 4 * f.count);
    const u32 speed = static_cast<u32>(std::clamp(game_clock_speed, 1, 5));
    f.steps = mem_s32(steps_table.addr() + 4 * speed) - (human_mask == 0xF ? 1 : 0);
    f.counter = f.steps;
    return proc_sleep(FIRE_STEP_TICKS, team_fire_tick);
}

STRETCH(team_fire_tick) {
    if (play_halted) return proc_sleep(FIRE_STEP_TICKS, team_fire_tick);
    if (team_fire_count < 3) return jump(team_fire_end);  // the other side scored
    TeamFire& f = fire();
    Addr frame = mem_u32(f.next_flame);
    if (!frame) {
        f.next_flame = flame_images.addr();
        frame = mem_u32(f.next_flame);
    }
    f.next_flame += 4;
    if (R[15]) set_object_image(R[15], frame);
    if (game_clock_stopped) return proc_sleep(FIRE_STEP_TICKS, team_fire_tick);
    if (--f.counter > 0) return proc_sleep(FIRE_STEP_TICKS, team_fire_tick);
    f.counter = f.steps;
    const s32 holder_side = R[26] ? 0 : 1;
    if (possession_team != holder_side) return proc_sleep(FIRE_STEP_TICKS, team_fire_tick);
    if (f.count == 0) {
        team_fire_count = 0;
        return jump(team_fire_end);
    }
    f.count -= 1;
    if (R[13]) obj_record(R[13]).pixels = mem_u32(numbers.addr() + 4 * f.count);
    if (f.count <= BEEP_FROM) play_sound_call(COUNT_BEEP);
    return proc_sleep(FIRE_STEP_TICKS, team_fire_tick);
}

STRETCH(team_fire_end) {
    fire_mask = 0;
    if (fire_music()) call_routine("announce_period"_routine);
    delete_object(R[15]);
    delete_object(R[13]);
    return proc_kill_self();
}
