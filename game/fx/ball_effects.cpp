// Small pieces around the ball: its white flash when it is touched or
// knocked away with the sounds of blocks and touches, a crowd sound a
// moment after a basket, the hand offset folded into the ball's position
// when it leaves a hand, the test for a player behind the basket, the
// camera flashes in the crowd during long dunks, and the watcher that
// lets the announcer call a late miss.
#include <cstdlib>

#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/court.h"
#include "shell/data_files.h"

namespace {

const TableName random_crowd_sounds("RandomCrowdSoundList");   // 11 SoundCallRecords
const TableName crowd_flash_sounds("CrowdFlashSoundList");     // 4
const TableName camera_flash_images("CameraFlashImageList");   // images 0-6
const TableName camera_flash_list_a("CameraFlashFrameListA");
const TableName camera_flash_list_b("CameraFlashFrameListB");

constexpr u32 FLASHES = 4, FLASH_TICKS = 3;
constexpr u32 FLASH_END_SOUND = 100, BLOCK_SOUND = 78, HIT_SOUND = 42;
constexpr u32 CAMERA_FLASH_FLAGS = 0x9842;
constexpr s32 CAMERA_FLASH_DEPTH = 290;
constexpr u32 CLOCK_ONE_MINUTE = 0x01000000;  // 1:00.0
constexpr s32 WATCH_HEIGHT = -113, WATCH_REACH = 22;

void set_draw_mode(u32 mode) {
    if (!ball_object) return;
    ObjectRecord& b = obj_record(ball_object);
    b.draw_control = (b.draw_control & ~DrawControl::MODE_MASK) | mode;
}

}  // namespace

// --- The ball's flash --------------------------------------------------------------

// r26 = flashes left.
Flow ball_flash_dark();
Flow ball_flash_lit();
STRETCH(ball_flash_process) {
    ball_flash_flag = 1;
    R[26] = FLASHES;
    return jump(ball_flash_lit);
}
STRETCH(ball_flash_lit) {
    if (R[26] == 0) {
        ball_flash_flag = 0;
        if (random_coin()) play_sound_call(FLASH_END_SOUND);
        return proc_kill_self();
    }
    R[26] -= 1;
    set_draw_mode(DrawControl::MODE_FLASH);
    return proc_sleep(FLASH_TICKS, ball_flash_dark);
}
STRETCH(ball_flash_dark) {
    set_draw_mode(DrawControl::MODE_PALETTE);
    return proc_sleep(FLASH_TICKS, ball_flash_lit);
}

// No flash while an inbound is pending or one already runs.
ROUTINE(ball_flash_start) {
    if (inbound_team >= 0 || ball_flash_flag) return;
    spawn_process(0, ball_flash_process, R[13], R[15], R[25], R[26]);
}

// r3 = the blocker's process.
ROUTINE(ball_block_effects) {
    const u32 r25 = R[25];
    ball_flash_start();
    play_sound_call(BLOCK_SOUND);
    play_sound_call(HIT_SOUND);
    R[25] = R[3];
    call_routine("show_overhead_marker"_routine);
    R[25] = r25;
}

ROUTINE(ball_touch_effects) {
    ball_flash_start();
    play_sound_call(HIT_SOUND);
}

// --- A crowd sound a moment after a basket -------------------------------------------

Flow delayed_random_sound_play();
STRETCH(delayed_random_sound_process) { return proc_sleep(10, delayed_random_sound_play); }
STRETCH(delayed_random_sound_play) {
    play_sound_record(mem_u32(random_crowd_sounds.addr() + 4 * random_upto(10)));
    return proc_kill_self();
}

// --- The hand offset of a ball leaving the hand ----------------------------------------

// r0 = the object. Its scaled anchor x, scaled for its depth, becomes part of x.
ROUTINE(clear_projection_offset) {
    ObjectRecord& o = obj_record(R[0]);
    const s32 p = o.scaled_anchor_x;
    const s32 d = fx_int(o.z);
    s32 t = static_cast<s32>(static_cast<u32>(p >> 5) * static_cast<u32>(d - 391));
    t = (t >> 1) + (t >> 7);
    o.x = static_cast<s32>(static_cast<u32>(o.x) + static_cast<u32>(t >> 5));
    o.scaled_anchor_x = 0;
}

ROUTINE(ball_clear_projection_offset) {
    R[0] = ball_object;
    if (R[0]) clear_projection_offset();
}

// r13 = the body, r28 = his process: carry set when he stands behind the
// basket he attacks, inside the band of depths around it.
ROUTINE(player_behind_basket) {
    const ObjectRecord& body = obj_record(R[13]);
    const s32 x = fx_int(body.x), d = fx_int(body.z);
    const bool side1 = current_player().player_number < 2;
    const bool behind = (side1 ? x > 8524 : x < 7809) && d >= 994 && d <= 1269;
    cond_set(behind, false, false);
}

// --- Camera flashes in the crowd (r25 = the crowd also makes noise) -------------------

STRETCH(camera_flash_process) {
    const s32 y = static_cast<s32>(random_upto(150)) - 105;
    const s32 x = static_cast<s32>(random_upto(399)) + (fx_int(camera_x) - 7992);
    const Addr flash = create_object({fx_make(x), fx_make(y), mem_u32(camera_flash_images.addr()), CAMERA_FLASH_DEPTH,
                                      CAMERA_FLASH_FLAGS, EFFECT_ID});
    if (!flash) return proc_kill_self();
    // drawn on the crowd's rows, shifted like the court
    obj_record(flash).scale_table = addr_of(court_row_offsets);
    R[13] = flash;
    R[15] = random_mask(1) ? camera_flash_list_b.addr() : camera_flash_list_a.addr();
    return proc_sleep(2, obj_run_frames_and_die);
}

STRETCH(crowd_flash_noise_process) {
    play_sound_record(mem_u32(crowd_flash_sounds.addr() + 4 * random_upto(3)));
    return proc_kill_self();
}

// r26 = flashes left.
Flow crowd_flash_next();
STRETCH(crowd_flash_process) {
    if (rooftop_court) return proc_kill_self();
    R[26] = 17 + random_mask(7);
    return jump(crowd_flash_next);
}
STRETCH(crowd_flash_next) {
    if (R[26] == 0) return proc_kill_self();
    R[26] -= 1;
    spawn_process(0, camera_flash_process, R[13], R[15], R[25], R[26]);
    if (R[25]) spawn_process(0, crowd_flash_noise_process, R[13], R[15], R[25], R[26]);
    return proc_sleep(4 + random_mask(4), crowd_flash_next);
}

// --- The ball watcher after a rim contact (r26 = hoop x, r13 = the ball) -------------

namespace {
struct BallWatch {
    s32 period;  // the period in which it started
};
}  // namespace

Flow rim_ball_watch_tick();
STRETCH(rim_ball_watch_process) {
    proc_data<BallWatch>(R[28]).period = period;
    return proc_sleep(1, rim_ball_watch_tick);
}
STRETCH(rim_ball_watch_tick) {
    if (game_clock >= CLOCK_ONE_MINUTE || period != proc_data<BallWatch>(R[28]).period) return proc_kill_self();
    const ObjectRecord& ball = obj_record(R[13]);
    const s32 x = fx_int(ball.x) + fx_int(ball.scaled_anchor_x);
    if (ball.y > fx_make(WATCH_HEIGHT) || std::abs(x - static_cast<s32>(R[26])) > WATCH_REACH ||
        std::abs(fx_int(ball.z) - HOOP_DEPTH) > WATCH_REACH) {
        call_routine("speech_miss"_routine);
        return proc_kill_self();
    }
    return proc_sleep(1, rim_ball_watch_tick);
}
