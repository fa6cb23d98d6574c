// The three processes that follow each court player (all ID 0x92): the
// marker process (turbo refill, highlight colours, the arrow at the screen
// edge for a player who ran off it, the idle hint), the overhead marker
// over a person's head, and the tag over a computer player early in the
// game.
#include <algorithm>
#include <cstdlib>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/fx/fx_objects.h"
#include "game/players/player_process.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/game_tick.h"
#include "shell/input.h"

namespace {

const TableName arrow_images("ArrowImageList");             // left edge 0-3, right edge 4-7
const TableName marker_images("OverheadMarkerImageList");   // by player
const TableName highlights("TurboHighlightList");           // colour tables: players 0-3, then plain

constexpr u32 ARROW_ID = 0x8C, OVERHEAD_ID = 0x8C;
constexpr u32 ARROW_FLAGS = CreationFlags::SCREEN_LAYOUT, MARKER_FLAGS = 0x9902;
constexpr u32 CPU_TAG = 4, PLAIN_HIGHLIGHT = 4;
constexpr u32 HIGHLIGHT_COLOURS = 13, HIGHLIGHT_FIRST = 93;
constexpr u32 PRIVILEGE_HIDE_MARKER = 1u << 0, PRIVILEGE_NO_HIGHLIGHT = 1u << 1;
constexpr s32 HIDDEN_BIT = 1 << 10;           // integer y + 1024: below the screen
constexpr s32 NO_HEAD_Y = 700;
constexpr u32 MARKER_START_TICKS = 180, MARKER_PLAYER_TICKS = 110, MARKER_PANEL_TICKS = 195;
constexpr u32 HIDING_SLEEP = 60;
constexpr s32 CPU_TAG_TICKS = 900, TAG_GONE_JOIN = 25;
constexpr s32 IDLE_HINT_TICKS = 300;
constexpr u32 IDLE_HINT_MESSAGE = 2;

bool in_attract() { return game_phase == 1; }

// The head's y on which markers stand, 700 without a head.
s32 head_y(int p) {
    const Addr rec = player_procs[p & 3];
    const Addr head = rec ? player_data(rec).head_object : 0;
    return head ? obj_record(head).y : fx_make(NO_HEAD_Y);
}

// Places obj over body at the given offsets from its court x and depth.
void follow(Addr obj, Addr body, s32 dx, s32 ddepth, s32 y) {
    ObjectRecord& o = obj_record(obj);
    const ObjectRecord& b = obj_record(body);
    o.x = b.x + b.scaled_anchor_x + fx_make(dx);
    fx_set_int(o.z, fx_int(b.z) + ddepth);
    o.y = y;
}

}  // namespace

// --- Overhead marker: r25 = StatusBarRecord, then r13 body, r15 marker, r26 ticks.

Flow overhead_marker_follow();
Flow overhead_marker_hiding();

STRETCH(overhead_marker_process) {
    const int p = status_bar_player(R[25]);
    if (!human_player(p)) return jump(overhead_marker_hiding);
    const bool hidden = (player_record(p).privileges & PRIVILEGE_HIDE_MARKER) || (powerup_hide_marker & (1u << p));
    if (!hidden) {
        ObjectRecord& m = obj_record(R[15]);
        m.draw_control = (m.draw_control & ~DrawControl::MODE_MASK) | DrawControl::MODE_PALETTE;
    }
    return jump(overhead_marker_follow);
}
STRETCH(overhead_marker_follow) {
    if (R[26] == 0) {
        obj_record(R[15]).draw_control &= ~DrawControl::MODE_MASK;
        return jump(overhead_marker_hiding);
    }
    if (!play_halted) R[26] -= 1;
    const int p = status_bar_player(R[25]);
    follow(R[15], R[13], -4, 30, head_y(p) - fx_make(35));
    return proc_sleep(1, overhead_marker_follow);
}
STRETCH(overhead_marker_hiding) {
    obj_record(R[15]).draw_control &= ~DrawControl::MODE_MASK;
    return proc_sleep(HIDING_SLEEP, overhead_marker_hiding);
}

STRETCH(overhead_marker_start_process) {
    const int p = static_cast<int>(R[26] & 3);
    const Addr marker = create_object({0, fx_make(-100), mem_u32(marker_images.addr() + 4 * static_cast<u32>(p)), 0,
                                       MARKER_FLAGS, OVERHEAD_ID});
    if (!marker) return proc_kill_self();
    obj_record(marker).draw_control &= ~DrawControl::MODE_MASK;
    status_bar(p).overhead_marker = marker;
    R[13] = player_objects[p];
    R[15] = marker;
    R[26] = MARKER_START_TICKS;
    return jump(overhead_marker_process);
}

namespace {
// Restarts the overhead marker of the record's player for `ticks`. The
// marker's creator is the process to restart; after a rebuild of the
// players the stored marker may be gone or its record reused, and then
// nothing is restarted.
void restart_overhead_marker(Addr record, u32 ticks) {
    if (in_attract()) return;
    const Addr marker = mem_ref<StatusBarRecord>(record).overhead_marker;
    if (!object_alive(marker, OVERHEAD_ID)) return;
    const Addr rec = obj_record(marker).owner;
    if (!process_alive(rec, MARKER_ID, {overhead_marker_follow, overhead_marker_hiding, overhead_marker_process})) return;
    const ProcessRecord& pr = proc_record(rec);
    const KeptRegisters kept;
    R[0] = rec;
    R[1] = MARKER_ID;
    R[11] = ref_of(overhead_marker_process);
    R[13] = pr.saved_r13;
    R[15] = pr.saved_r15;
    R[25] = pr.saved_r25;
    R[26] = ticks;
    proc_restart();
}
}  // namespace

// r25 = a player's process.
ROUTINE(show_overhead_marker) {
    if (!R[25]) return;
    restart_overhead_marker(player_data(R[25]).status_bar, MARKER_PLAYER_TICKS);
}
// r25 = a StatusBarRecord.
ROUTINE(show_overhead_marker_sb) { restart_overhead_marker(R[25], MARKER_PANEL_TICKS); }

// --- The computer player's tag: r25 = StatusBarRecord, r26 = player; r13 the tag, r15 ticks left.

Flow cpu_tag_follow();
STRETCH(cpu_tag_process) {
    const int p = static_cast<int>(R[26] & 3);
    if (human_player(p) || in_attract()) return proc_kill_self();
    const Addr cpu_tag = mem_u32(status_panel_images.addr() + 4 * CPU_TAG);
    const Addr tag = create_object({0, fx_make(-65), cpu_tag, 0, MARKER_FLAGS, MARKER_ID});
    if (!tag) return proc_kill_self();
    R[13] = tag;
    R[15] = CPU_TAG_TICKS;
    return jump(cpu_tag_follow);
}
STRETCH(cpu_tag_follow) {
    const int p = static_cast<int>(R[26] & 3);
    // Gone at once when a person takes the player over.
    if (R[15] == 0 || status_bar(p).join_countdown >= TAG_GONE_JOIN || !player_objects[p]) {
        delete_object(R[13]);
        return proc_kill_self();
    }
    if (!play_halted) R[15] -= 1;
    // The point 20 below the head's y takes the tag's anchor, so that the
    // picture decides how high over the head the tag stands.
    const s32 anchor_y = mem_cref<ImageHeaderNoPalette>(obj_record(R[13]).image).anchor_y;
    follow(R[13], player_objects[p], -7, 3, head_y(p) + fx_make(20 - anchor_y));
    return proc_sleep(1, cpu_tag_follow);
}

// --- Highlight colours ----------------------------------------------------------

namespace {
#pragma pack(push, 1)
struct MarkerData {
    s32 idle;        // updates off the screen, for the idle hint
    s32 refills;     // refill steps taken, every 8th doubled
    u32 colours;     // the highlight colour table last applied
};
#pragma pack(pop)
MarkerData& marker_data() { return proc_data<MarkerData>(R[28]); }
}  // namespace

// r26 = the player, r25 = his process, r15 = his body, r28 = the marker process.
ROUTINE(update_player_highlight) {
    const int p = static_cast<int>(R[26] & 3);
    const u32 privileges = player_record(p).privileges;
    if ((static_cast<s32>(privileges) > 0 && (privileges & PRIVILEGE_NO_HIGHLIGHT)) || (powerup_no_highlight & (1u << p))) {
        if (const Addr bar = status_bar(p).bar_object) fx_set_int(obj_record(bar).y, fx_int(obj_record(bar).y) | HIDDEN_BIT);
        return;
    }
    const bool turbo = (control_words[p] & SW_TURBO) && status_bar(p).turbo_level != 0 && human_player(p);
    const Addr colours = mem_u32(highlights.addr() + 4 * (turbo ? static_cast<u32>(p) : PLAIN_HIGHLIGHT));
    if (in_attract()) return;
    MarkerData& d = marker_data();
    const Addr block = player_palette_blocks + PLAYER_PALETTE_BLOCK_SIZE * static_cast<u32>(p);
    if (colours == d.colours || !R[15] || obj_record(R[15]).palette != palette_colours(block)) return;
    for (u32 i = 0; i < HIGHLIGHT_COLOURS; ++i) set_u16(block + 2 + 2 * (HIGHLIGHT_FIRST + i), mem_u16(colours + 2 * i));
    d.colours = colours;
}

// --- The marker process: r25 = the player; then r13 = his arrow (0 none),
// r15 = his body, r26 = his process.

namespace {
void highlight() {
    const u32 r25 = R[25], r26 = R[26];
    R[26] = r25;
    R[25] = r26;
    update_player_highlight();
    R[25] = r25;
    R[26] = r26;
}

void refill_step(int p) {
    StatusBarRecord& r = status_bar(p);
    if (r.refill_delay > 0) {
        r.refill_delay -= 1;
        return;
    }
    const u32 r0 = R[0];
    R[0] = status_bar_addr(p);
    call_routine("step_status_level"_routine);
    if (++marker_data().refills % 8 == 0) call_routine("step_status_level"_routine);
    R[0] = r0;
}

enum class Edge { OnScreen, Left, Right };
// Where the body stands against the screen's edges; near an edge the
// arrow, once shown, stays.
Edge edge_of(Addr body, bool arrow) {
    const ObjectRecord& b = obj_record(body);
    const s32 sx = static_cast<s16>(b.scale_pair & 0xFFFF), w = static_cast<s32>(b.size & 0xFFFF);
    if (sx >= 366 || (arrow && sx >= 354)) return Edge::Right;
    if (sx + w <= 32 || (arrow && sx + w <= 44)) return Edge::Left;
    return Edge::OnScreen;
}
}  // namespace

Flow marker_start();
Flow marker_on_screen_b();
Flow marker_on_screen_c();
Flow marker_off_screen_tick();

STRETCH(marker_process) { return proc_sleep(2, marker_start); }
STRETCH(marker_start) {
    const int p = static_cast<int>(R[25] & 3);
    marker_data() = {};
    R[26] = player_procs[p];
    R[15] = player_objects[p];
    R[13] = 0;
    if (!R[26] || !R[15]) return proc_kill_self();
    PlayerProcess& pp = player_data(R[26]);
    pp.offscreen = 0;
    pp.offscreen_arrow = R[28];  // the marker process
    return jump(marker_on_screen_b);
}

// The on-screen cycle: a highlight every 3 ticks, a refill step every 6.
STRETCH(marker_on_screen_b) { return proc_sleep(3, marker_on_screen_c); }
Flow marker_on_screen_d();
STRETCH(marker_on_screen_c) {
    highlight();
    return proc_sleep(3, marker_on_screen_d);
}
Flow marker_edge_check();
STRETCH(marker_on_screen_d) {
    highlight();
    refill_step(static_cast<int>(R[25] & 3));
    return jump(marker_edge_check);
}

STRETCH(marker_edge_check) {
    const int p = static_cast<int>(R[25] & 3);
    PlayerProcess& pp = player_data(R[26]);
    const Edge e = edge_of(R[15], R[13] != 0);
    if (e == Edge::OnScreen) {
        pp.offscreen = 0;
        if (R[13]) {
            // back on the screen: the arrow goes, his marker shows
            delete_object(R[13]);
            R[13] = 0;
            marker_data().idle = 0;
            const u32 r25 = R[25];
            R[25] = R[26];
            call_routine("show_overhead_marker"_routine);
            R[25] = r25;
        }
        return jump(marker_on_screen_b);
    }
    // Off the screen.
    pp.offscreen = 1;
    const bool left = e == Edge::Left;
    const bool side2 = p >= 2;
    if (ball_holder >= 0 && pp.possession == 0 && (side2 ? left : !left)) pp.offscreen_boost = side2 ? p - 1 : p - 2;
    const ObjectRecord& body = obj_record(R[15]);
    const s32 d = left ? fx_int(body.x) - fx_int(camera_x) : fx_int(body.x) - (fx_int(camera_x) + 360);
    const s32 target = (left ? 40 : 330) + d / 8;
    if (!R[13]) {
        R[13] = create_object({fx_make(target), 0, mem_u32(arrow_images.addr() + 4 * static_cast<u32>(left ? p : 4 + p)), 0,
                               ARROW_FLAGS, ARROW_ID});
        if (!R[13]) return proc_sleep(1, marker_off_screen_tick);
    }
    ObjectRecord& arrow = obj_record(R[13]);
    const s32 ax = fx_int(arrow.x);
    if (std::abs(target - ax) > 2) fx_set_int(arrow.x, std::clamp(ax + (target > ax ? 1 : -1), 0, 370));
    fx_set_int(arrow.z, fx_int(body.z));
    const s32 c = std::max(fx_int(body.z) - 894, 0);
    s32 y = c / 2 - c / 8 + 18 + std::abs(fx_int(camera_y));
    if (player_record(p).privileges & PRIVILEGE_HIDE_MARKER) y += 512;
    fx_set_int(arrow.y, y);
    if (human_player(p) && ++marker_data().idle >= IDLE_HINT_TICKS) {
        marker_data().idle = 0;
        if (period == 0 && inbound_team == -1) {
            const KeptRegisters kept;
            R[0] = IDLE_HINT_MESSAGE;
            R[1] = static_cast<u32>(p);
            call_routine("show_player_message"_routine);
        }
    }
    return proc_sleep(1, marker_off_screen_tick);
}

// Off the screen: every tick of play the edge check, every fourth tick a refill step.
STRETCH(marker_off_screen_tick) {
    if (play_halted) return proc_sleep(1, marker_off_screen_tick);
    if ((tick_counter & 3) == 0) refill_step(static_cast<int>(R[25] & 3));
    return jump(marker_edge_check);
}
