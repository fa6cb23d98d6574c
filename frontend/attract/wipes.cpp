/*
 * Moves a set of strips across the screen as one sleeping subroutine. wipe_run chooses the script,
 * fills one state per item and sleeps into wipe_tick, which repeats each tick until the strips
 * that exist have arrived. A tick first counts down delays, which launches strips, then runs the
 * items' routines, then tests for arrival. The states outlast the wipe that made them, so a later
 * wipe in a reusing mode drives the object in state i with its own item i.
 */
#include "frontend/attract/wipes.h"

#include "content/table_image.h"
#include "game/court_state.h"
#include "frontend/attract/pages.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "shell/sound_calls.h"

u32& wipe_script = game_var<u32>("wipe_script");
s32& wipe_delete_at_end = game_var<s32>("wipe_delete_at_end");
s32& wipe_strip_count = game_var<s32>("wipe_strip_count");
const Addr wipe_strip_states = game_block("wipe_strip_states", WIPE_MAX_STRIPS * sizeof(WipeStripState));
s32& wipe_saved_play_halted = game_var<s32>("wipe_saved_play_halted");
s32& wipe_strips_up = game_var<s32>("wipe_strips_up");

namespace {

// Two neighbouring words are read from the mode's index: the first says whether to reuse strips,
// the next whether to delete them at the end. Mode 3 reads words 3 and 4.
const TableName mode_table("WipeModeTable");
const TableName frames_a("WipeFrameListA");
const TableName frames_b("WipeFrameListB");

constexpr s32 STRIP_DEPTH = 30005;
constexpr u32 FRAMES_A = 17, FRAMES_B = 18;

WipeStripState& state(u32 i) { return mem_ref<WipeStripState>(wipe_strip_states + i * sizeof(WipeStripState)); }
// The script's first word is the address of its fast companion, or 0, so items begin at byte 4;
// item 2 is at 4 + 2 * 30 = 64.
Addr item_addr(u32 i) { return wipe_script + 4 + i * sizeof(WipeItem); }
const WipeItem& wipe_item(u32 i) { return mem_cref<WipeItem>(item_addr(i)); }
// Items up to the script's end mark, at most the states there are.
u32 item_count() {
    u32 n = 0;
    while (n < WIPE_MAX_STRIPS && mem_u32(item_addr(n)) != WIPE_SCRIPT_END) ++n;
    return n;
}

void play(u32 sound) {
    if (!sound) return;
    R[0] = sound;
    snd_call();
}

// A strip that the preceding closing wipe left up, still on screen.
bool strip_on_screen(Addr obj) {
    // A stored address may since have been freed or given to another object, so it must be in the
    // live list and still carry the strip ID.
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (o == obj) return (obj_record(o).id & 0xFFFF) == WIPE_STRIP_ID;
    return false;
}

// The strips of a closing wipe. An empty object pool leaves a strip out:
// its state holds no object and the wipe waits only for the others.
void create_strips(u32 n) {
    wipe_strip_count = 0;
    for (u32 i = 0; i < n; ++i) {
        const WipeItem& it = wipe_item(i);
        const Addr obj = make_object(it.image, it.start_x, it.start_y, STRIP_DEPTH, SCREEN_FIXED_FLAGS, WIPE_STRIP_ID);
        state(i).object = obj;
        if (obj) ++wipe_strip_count;
    }
}

// The strips left up by the closing wipe; one the screen lost since is
// not moved.
void reuse_strips(u32 n) {
    wipe_strip_count = 0;
    for (u32 i = 0; i < n; ++i) {
        WipeStripState& s = state(i);
        if (s.object && !strip_on_screen(s.object)) s.object = 0;
        if (s.object) ++wipe_strip_count;
    }
}

void start_strip(u32 i) {
    const WipeItem& it = wipe_item(i);
    const WipeStripState& s = state(i);
    if (!s.object) return;
    const s32 travel = it.travel ? it.travel : 1;
    ObjectRecord& o = obj_record(s.object);
    // 16.16 pixels per tick: 0 to 320 in 20 ticks gives 16.0. The shift is done in 64 bits because
    // a large distance would overflow 32. The distance comes from the script's start, not from
    // where a reused strip now stands.
    o.x_velocity = static_cast<s32>((static_cast<s64>(it.end_x - it.start_x) << 16) / travel);
    o.y_velocity = static_cast<s32>((static_cast<s64>(it.end_y - it.start_y) << 16) / travel);
    play(it.start_sound);
}

void step_delays(u32 n) {
    for (u32 i = 0; i < n; ++i) {
        WipeStripState& s = state(i);
        // A negative delay marks a strip already launched, so none starts twice. A delay of 0
        // starts on the first tick, 3 on the fourth.
        if (s.delay < 0) continue;
        if (--s.delay < 0) start_strip(i);
    }
}

void run_callbacks(u32 n) {
    const u32 r13 = R[13], r15 = R[15], r25 = R[25];
    for (u32 i = 0; i < n; ++i) {
        const WipeStripState& s = state(i);
        if (!s.object || s.delay >= 0) continue;
        R[13] = s.object;
        R[15] = wipe_strip_states + i * sizeof(WipeStripState);
        R[25] = item_addr(i);
        call_routine(wipe_item(i).routine);
    }
    R[13] = r13;
    R[15] = r15;
    R[25] = r25;
}

bool reached(s32 pos, s32 velocity, s16 end) {
    // The comparison follows the direction of travel; an axis without movement counts as reached.
    const s32 target = fx_make(end);
    return velocity > 0 ? pos >= target : velocity < 0 ? pos <= target : true;
}

s32 check_arrivals(u32 n) {
    s32 arrived = 0;
    for (u32 i = 0; i < n; ++i) {
        const WipeStripState& s = state(i);
        if (!s.object || s.delay >= 0) continue;
        ObjectRecord& o = obj_record(s.object);
        if (o.x_velocity == 0 && o.y_velocity == 0) {
            ++arrived;
            continue;
        }
        const WipeItem& it = wipe_item(i);
        if (!reached(o.x, o.x_velocity, it.end_x) || !reached(o.y, o.y_velocity, it.end_y)) continue;
        // Zero velocity is the mark of arrival, so later ticks count the strip again without
        // replaying its sound. The position is then set exactly, as the last move may overshoot.
        o.x_velocity = o.y_velocity = 0;
        o.x = fx_make(it.end_x);
        o.y = fx_make(it.end_y);
        play(it.arrival_sound);
        ++arrived;
    }
    return arrived;
}

// The strip's next animation frame, as long as the list has one.
void animate(Addr list, u32 frames) {
    WipeStripState& s = mem_ref<WipeStripState>(R[15]);
    const s32 next = s.frame + 1;
    // Past the last entry the strip keeps its picture. A first_frame below -1 never gets past this
    // test, so it turns animation off.
    if (next < 0 || static_cast<u32>(next) > frames) return;
    s.frame = static_cast<s16>(next);
    const u32 r0 = R[0], r1 = R[1];
    R[0] = mem_u32(list + 4u * static_cast<u32>(next));
    R[1] = SCREEN_FIXED_FLAGS;
    obj_set_image();
    R[0] = r0;
    R[1] = r1;
}

}  // namespace

ROUTINE(wipe_anim_a) { animate(frames_a.addr(), FRAMES_A); }
ROUTINE(wipe_anim_b) { animate(frames_b.addr(), FRAMES_B); }
ROUTINE(wipe_no_anim) {}

STRETCH(wipe_tick) {
    // Locals are lost over the sleep, so the count is taken again from wipe_script.
    const u32 n = item_count();
    step_delays(n);
    run_callbacks(n);
    if (check_arrivals(n) < wipe_strip_count) return proc_sleep(1, wipe_tick);
    if (wipe_delete_at_end) {
        wipe_strips_up = 0;
        R[0] = WIPE_STRIP_ID;
        obj_delete_id();
        // Clearing all the states keeps a later wipe from finding addresses of deleted strips.
        for (u32 i = 0; i < WIPE_MAX_STRIPS; ++i) state(i) = WipeStripState{0, 0, 0};
    }
    play_halted = wipe_saved_play_halted;
    return proc_return();
}

STRETCH(wipe_run) {
    // Read before the button check below, which returns its answer in r0.
    Addr script = R[0];
    const u32 mode = R[29];
    wipe_saved_play_halted = play_halted;
    play_halted = 0;
    wipe_strips_up = 1;
    const bool reuse = mem_u32(mode_table.addr() + 4 * mode) != 0;
    wipe_delete_at_end = static_cast<s32>(mem_u32(mode_table.addr() + 4 * (mode + 1)));
    // Between screens, a joined player holding a button gets the fast wipe.
    const u32 companion = mem_u32(script);
    if (period <= 0 && companion) {
        input_held_buttons_active();
        if (R[0]) script = companion;
    }
    wipe_script = script;
    const u32 n = item_count();
    if (reuse) reuse_strips(n);
    else create_strips(n);
    for (u32 i = 0; i < n; ++i) {
        state(i).delay = wipe_item(i).delay;
        state(i).frame = wipe_item(i).first_frame;
    }
    return proc_sleep(1, wipe_tick);
}
