// The two tip-off meters: each slides in from its side of the screen, shows
// its jumper's jump value as a bar, and lets the jumper (or a person on
// his side) drive the value down with button presses through a feeder
// process. Lower is better; the feeder that finishes first names its
// jumper in tipoff_first, and the tip-off decides by the values.
#include <algorithm>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/game_tick.h"
#include "shell/input.h"


namespace {

const TableName meter_images("TipoffMeterImageList");  // left frame, right frame, bar

#pragma pack(push, 1)
struct TipoffMeter {
    u32 frame;       // ObjectRecord
    u32 bar;         // ObjectRecord
    s16 shown;       // level shown, 0-80
    u32 feeder;      // ProcessRecord of the feeder
    s32 full;        // the value the full bar stands for
    s32 target;      // the level the bar heads for
};
#pragma pack(pop)
static_assert(offsetof(TipoffMeter, shown) == 8 && offsetof(TipoffMeter, feeder) == 10);

constexpr u32 METER_FLAGS = CreationFlags::SCREEN;
constexpr s32 FRAME_DEPTH = 6144, BAR_DEPTH = 6145;
constexpr s32 LEVELS = 80;
constexpr s32 SLIDE_IN = 0xAE0000, SLIDE_OUT = 0xDD0000;  // 174.0 and 221.0
constexpr s32 START_VALUE = 200, DROP_STEP = 6, DROP_TICKS = 20, SLOW_VALUE = 155, PRESS_STEP = 4;
constexpr u32 CPU_PRESS_CHANCE = 190;
constexpr u32 FEEDER_DONE_SLEEP = 32767;

// r15 = side m (0 left, 1 right), r26 = the jumper (1 or 2).
TipoffMeter& meter() { return proc_data<TipoffMeter>(R[28]); }
bool right_side() { return R[15] != 0; }
PlayerProcess& jumper() { return player_data(player_procs[R[26] & 3]); }

// Moves the frame and the bar a quarter of the way to the frame's target x.
void slide(TipoffMeter& m, s32 offset) {
    ObjectRecord& frame = obj_record(m.frame);
    const s32 target = right_side() ? fx_make(176) + offset : fx_make(175) - offset;
    const s32 k = (target - frame.x) >> 2;
    frame.x += k;
    obj_record(m.bar).x += k;
}

// Shows the bar's lowest `shown` rows from its top.
void draw_bar(TipoffMeter& m) {
    const s32 empty = std::clamp(LEVELS - m.shown, 0, LEVELS - 1);
    ObjectRecord& bar = obj_record(m.bar);
    const ImageHeaderNoPalette& h = mem_cref<ImageHeaderNoPalette>(bar.image);
    bar.size = h.width | static_cast<u32>(LEVELS - empty) << 16;
    bar.pixels = h.pixels + static_cast<u32>(h.width * empty);
}

Addr meter_image(u32 k) { return mem_u32(meter_images.addr() + 4 * k); }

}  // namespace

Flow tipoff_meter_wait_play();
Flow tipoff_meter_show();
Flow tipoff_meter_slide_in();
Flow tipoff_meter_run();
Flow tipoff_meter_linger();
Flow tipoff_meter_slide_out();
Flow tipoff_feed_process();
Flow tipoff_feed_drop();
Flow tipoff_feed_run();
Flow tipoff_feed_finished();

STRETCH(tipoff_meter_process) {
    tipoff_first = 0;
    return proc_sleep(11, tipoff_meter_wait_play);
}
STRETCH(tipoff_meter_wait_play) {
    if (play_halted) return proc_sleep(1, tipoff_meter_wait_play);
    return proc_sleep(40, tipoff_meter_show);
}
STRETCH(tipoff_meter_show) {
    TipoffMeter& m = meter();
    m.shown = 0;
    // Both start outside the screen, on their own side.
    const s32 offset = right_side() ? SLIDE_OUT : static_cast<s32>(0xFF230001u);
    m.bar = create_object({fx_make(199) + offset, fx_make(109), meter_image(2), BAR_DEPTH, METER_FLAGS, 0});
    m.frame = create_object({fx_make(199) + offset, fx_make(189), meter_image(right_side() ? 1 : 0), FRAME_DEPTH, METER_FLAGS, 0});
    if (!m.bar || !m.frame) {
        delete_object(m.bar);
        delete_object(m.frame);
        return proc_kill_self();
    }
    draw_bar(m);
    PlayerProcess& j = jumper();
    j.tipoff_meter = R[28];
    j.tipoff_value = START_VALUE;
    m.feeder = spawn_process(0, tipoff_feed_process, R[13], R[15], player_procs[R[26] & 3], R[26]);
    return proc_sleep(10, tipoff_meter_slide_in);
}
STRETCH(tipoff_meter_slide_in) {
    TipoffMeter& m = meter();
    slide(m, SLIDE_OUT);
    m.full = jumper().tipoff_value;
    m.shown = LEVELS;
    m.target = LEVELS;
    return jump(tipoff_meter_run);
}
STRETCH(tipoff_meter_run) {
    TipoffMeter& m = meter();
    slide(m, SLIDE_IN);
    const s32 v = m.full > 0 ? jumper().tipoff_value * LEVELS / m.full : 0;
    if (v <= m.shown) m.target = v;
    else m.target = m.shown > 70 ? LEVELS - (LEVELS - m.shown) / 2 : m.shown + 5;  // a slow jumper's bar fills again
    m.shown = static_cast<s16>((m.shown + m.target) / 2);
    draw_bar(m);
    if (m.shown == 0 || tipoff_done) return proc_sleep(40, tipoff_meter_linger);
    return proc_sleep(1, tipoff_meter_run);
}
STRETCH(tipoff_meter_linger) {
    R[25] = 10;
    return jump(tipoff_meter_slide_out);
}
STRETCH(tipoff_meter_slide_out) {
    TipoffMeter& m = meter();
    if (R[25] > 0) {
        R[25] -= 1;
        slide(m, SLIDE_OUT);
        return proc_sleep(1, tipoff_meter_slide_out);
    }
    delete_object(m.frame);
    delete_object(m.bar);
    // The feeder sleeps until it is killed here; a record that was taken
    // over by another process since is left alone.
    if (process_alive(m.feeder, 0, {tipoff_feed_drop, tipoff_feed_run, tipoff_feed_finished})) {
        R[0] = m.feeder;
        proc_kill();
    }
    return proc_kill_self();
}

// --- The feeder: r25 = the jumper's process, r26 = the jumper, r13 = drop ticks left.

STRETCH(tipoff_feed_process) {
    R[13] = DROP_TICKS;
    return jump(tipoff_feed_drop);
}
STRETCH(tipoff_feed_drop) {
    if (R[13] == 0) return jump(tipoff_feed_run);
    R[13] -= 1;
    player_data(R[25]).tipoff_value -= DROP_STEP;
    return proc_sleep(1, tipoff_feed_drop);
}

namespace {
Flow feed_finish(s32 value) {
    player_data(R[25]).tipoff_value = value;
    if (tipoff_first == 0) tipoff_first = static_cast<s32>(R[26]);
    return proc_sleep(FEEDER_DONE_SLEEP, tipoff_feed_finished);
}

// A press of this tick: the jumper's own when he is human; a person's on
// his side when one stands at the side's outer slot; else chance.
bool jumper_presses(int j) {
    auto presses_of = [](int p) {
        const u32 r0 = R[0], r24 = R[24];
        R[0] = static_cast<u32>(p);
        input_pressed_buttons();
        const bool any = R[0] != 0;
        R[0] = r0, R[24] = r24;
        return any;
    };
    if (human_mask & (1u << j)) return presses_of(j);
    const int mate = j == 1 ? 0 : 3;
    if (human_mask & (1u << mate)) return presses_of(mate);
    return chance_permille(CPU_PRESS_CHANCE);
}
}  // namespace

STRETCH(tipoff_feed_run) {
    PlayerProcess& j = player_data(R[25]);
    if ((tick_counter & 1) == 0) {
        j.tipoff_value += 1;
        if (j.tipoff_value >= SLOW_VALUE) return feed_finish(j.tipoff_value);
    }
    if (jumper_presses(static_cast<int>(R[26] & 3))) {
        const s32 v = j.tipoff_value - PRESS_STEP;
        if (v <= 0) return feed_finish(0);
        j.tipoff_value = v;
    }
    return proc_sleep(1, tipoff_feed_run);
}
STRETCH(tipoff_feed_finished) { return proc_kill_self(); }
