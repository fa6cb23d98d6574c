// build_arena: loads the court image and runs the placement script of the
// court the match is on. A script is a list of 16-bit words: 4000 ends it,
// 4001 and a process entry start a process on the last object, 4002 and an
// address store the last object there, anything else is an object record.
// Also the palette processes the main script starts on its banners and
// floor decals.
#include <algorithm>

#include "content/image_headers.h"
#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/arena/arena.h"
#include "game/court_state.h"
#include "game/players/player_tables.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/court.h"
#include "shell/data_files.h"

u32& left_net_object = game_var<u32>("left_net_object");
u32& left_rim_object = game_var<u32>("left_rim_object");
u32& right_net_object = game_var<u32>("right_net_object");
u32& right_rim_object = game_var<u32>("right_rim_object");
u32 (&banner_objects)[4] = game_var<u32[4]>("banner_objects");
u32 (&crowd_objects)[16] = game_var<u32[16]>("crowd_objects");
u32 (&back_wall_objects)[5] = game_var<u32[5]>("back_wall_objects");
u32 (&rooftop_scenery_objects)[5] = game_var<u32[5]>("rooftop_scenery_objects");
u32& right_support_object = game_var<u32>("right_support_object");
u32 (&crowd_process_list)[17] = game_var<u32[17]>("crowd_process_list");
u32 (&crowd_special_procs)[2] = game_var<u32[2]>("crowd_special_procs");
u32& rooftop_scenery_proc = game_var<u32>("rooftop_scenery_proc");
u32& court_palette_source = game_var<u32>("court_palette_source");
u32& team_colour_palette_source = game_var<u32>("team_colour_palette_source");

int arena_court() { return rooftop_court ? 1 : 0; }

Flow rooftop_scenery_process();

namespace {

const TableName main_script("arena_script_main");
const TableName rooftop_script("arena_script_rooftop");
const TableName team_rosters("RosterTable");

constexpr u16 SCRIPT_END = 4000, SCRIPT_PROCESS = 4001, SCRIPT_STORE = 4002;
constexpr u32 ARENA_FLAGS = 0x8802;
constexpr u32 FLAG_PERSPECTIVE = 1u << 6;
constexpr s32 PERSPECTIVE_NEAR = 894, PERSPECTIVE_ZERO = 391;
constexpr s32 VIEW_CENTRE_X = 200;

// Palettes built at match start, each a count word and its colours.
constexpr u32 BANNER_COLOURS = 128, OVERLAY_COLOURS = 256;
const Addr banner_palette_1 = game_block("banner_palette_1", 2 + 2 * BANNER_COLOURS);
const Addr banner_palette_2 = game_block("banner_palette_2", 2 + 2 * BANNER_COLOURS);
const Addr overlay_palette = game_block("overlay_palette", 2 + 2 * OVERLAY_COLOURS);

#pragma pack(push, 1)
struct ScriptObject {
    s16 x, y, z, dz;
    u16 flags;
    u32 image;
};
#pragma pack(pop)
static_assert(sizeof(ScriptObject) == 14);

// Places object o in the court's perspective: it is drawn on its depth's
// court row, shifted with that row as the court scrolls. Its x is where
// its anchor projects at depth z + dz with the view at the court's centre.
void place_in_perspective(ObjectRecord& o, s32 z, s32 dz) {
    const s32 d = z + dz;
    const s32 k = d - PERSPECTIVE_NEAR;
    const s32 row = std::clamp((k >> 1) - (k >> 3), 0, COURT_SHIFT_ROWS - 1);
    o.scale_table = addr_of(court_row_offsets[row]);
    fx_set_int(o.y, fx_int(o.y) + row + 70);
    // The anchor's offset from the view's centre line.
    const s32 a = o.scaled_anchor_x;
    const s32 big_x = o.x - camera_x - fx_make(VIEW_CENTRE_X) + a;
    const s32 t = static_cast<s32>(static_cast<u32>(big_x >> 5) * static_cast<u32>(d - PERSPECTIVE_ZERO));
    const s32 p = (t >> 1) + (t >> 7);
    fx_set_int(o.x, (p >> 19) + VIEW_CENTRE_X - (a >> 16));
}

void create_script_object(const ScriptObject& r) {
    R[0] = static_cast<u32>(fx_make(r.x));
    R[1] = static_cast<u32>(fx_make(r.y));
    R[2] = r.image;
    R[3] = static_cast<u32>(r.z);
    R[5] = r.flags | ARENA_FLAGS;
    R[7] = ARENA_OBJECT_ID;
    R[9] = R[11] = 0;
    R[13] = 0;  // stays 0 when no object is free
    obj_create_screen();
    if (!R[13]) return;
    ObjectRecord& o = obj_record(R[13]);
    o.depth_adjust = r.dz;
    R[1] = r.image;
    R[2] = o.size;
    obj_anchor_offsets();
    o.scaled_anchor_x = static_cast<s32>(R[9]);
    if (r.flags & FLAG_PERSPECTIVE) place_in_perspective(o, r.z, r.dz);
}

void run_script(Addr at) {
    for (;;) {
        const u16 word = mem_u16(at);
        if (word == SCRIPT_END) return;
        if (word == SCRIPT_PROCESS) {
            const u32 r13 = R[13];
            R[1] = 0;
            R[11] = mem_u32(at + 2);
            proc_create();
            R[13] = r13;
            at += 6;
        } else if (word == SCRIPT_STORE) {
            set_u32(mem_u32(at + 2), R[13]);
            at += 6;
        } else {
            create_script_object(mem_cref<ScriptObject>(at));
            at += sizeof(ScriptObject);
        }
    }
}

// Copies up to n colours of palette src from colour `from` on into the
// palette at dst from colour `at` on, never past dst's own count.
void copy_colours(Addr dst, u32 at, Addr src, u32 from, u32 n) {
    if (!src) return;
    const u32 have = palette_count(src), room = palette_count(dst);
    for (u32 i = 0; i < n && from + i < have && at + i < room; ++i)
        set_u16(palette_colours(dst) + 2 * (at + i), mem_u16(palette_colours(src) + 2 * (from + i)));
}

Addr image_palette(Addr obj) { return mem_cref<ImageHeader>(obj_record(obj).image).palette; }

// A banner in the colours of a side's team, laid out as a court player's
// palette block: the banner's own colours, the team colours ending where
// the head colours end, then the uniform's colours.
void make_team_palette(int side) {
    const Addr pal = side == 0 ? banner_palette_1 : banner_palette_2;
    const s32 team = team_choice[side], other = team_choice[side ^ 1];
    if (team < 0 || team > 28) return;
    const PlayerRosterRecord& r = mem_cref<PlayerRosterRecord>(mem_u32(team_rosters.addr() + 4 * team));
    const bool second_set = side == 0 && other >= 0 && other <= 28 &&
                            TeamColourGroupList[team & 31] == TeamColourGroupList[other & 31];
    auto uniform = [&](u32 first_set, u32 alternate) { return second_set ? alternate : first_set; };
    set_u16(pal, BANNER_COLOURS);
    const Addr own = image_palette(R[13]);
    copy_colours(pal, 0, own, 0, own ? palette_count(own) : 0);
    const u32 h = r.head_palette ? palette_count(r.head_palette) : 0;
    if (team_colour_palette_source) {
        const u32 k = palette_count(team_colour_palette_source);
        const u32 start = h > k ? h - k : 0;
        copy_colours(pal, start, team_colour_palette_source, k - (h - start), h - start);
    }
    u32 at = h;
    auto all_but_last = [&](Addr p) {
        if (!p) return;
        const u32 n = palette_count(p) > 0 ? palette_count(p) - 1u : 0u;
        copy_colours(pal, at, p, 0, n);
        at += n;
    };
    all_but_last(uniform(r.uniform_a2, r.uniform_b2));
    all_but_last(uniform(r.uniform_a1, r.uniform_b1));
    at += 13;  // the banner's own greys
    all_but_last(uniform(r.uniform_a3, r.uniform_b3));
    all_but_last(uniform(r.uniform_a4, r.uniform_b4));
    obj_record(R[13]).palette = palette_colours(pal);
}

}  // namespace

ROUTINE(build_arena) {
    court_image_load();
    crowd_special_procs[0] = crowd_special_procs[1] = 0;
    Addr script = main_script.addr();
    if (rooftop_court) {
        rooftop_scenery_proc = proc_spawn(0, rooftop_scenery_process);
        script = rooftop_script.addr();
    }
    run_script(script);
    R[0] = court_palette_source;
    palette_skip_count();
    court_palette = R[0];
}

ROUTINE(arena_period_stub) {}

// --- Palettes of the main arena's pieces (each waits 3 ticks first) -------------------

STRETCH(court_palette_take) {
    obj_record(R[13]).palette = palette_colours(court_palette_source);
    return proc_kill_self();
}
STRETCH(arena_court_palette_process) { return proc_sleep(3, court_palette_take); }

STRETCH(team_colour_take) {
    obj_record(R[13]).palette = palette_colours(team_colour_palette_source);
    return proc_kill_self();
}
STRETCH(arena_team_colour_process) { return proc_sleep(3, team_colour_take); }

// The image's own palette with its last colours in the team's.
STRETCH(team_overlay_take) {
    const Addr own = image_palette(R[13]);
    const u32 n = own ? std::min<u32>(palette_count(own), OVERLAY_COLOURS) : 0;
    set_u16(overlay_palette, static_cast<u16>(n));
    copy_colours(overlay_palette, 0, own, 0, n);
    if (team_colour_palette_source) {
        const u32 k = std::min<u32>(palette_count(team_colour_palette_source), n);
        copy_colours(overlay_palette, n - k, team_colour_palette_source, 0, k);
    }
    obj_record(R[13]).palette = palette_colours(overlay_palette);
    return proc_kill_self();
}
STRETCH(arena_team_overlay_process) { return proc_sleep(3, team_overlay_take); }

STRETCH(make_team_palette_1) {
    make_team_palette(0);
    return proc_kill_self();
}
STRETCH(make_team_palette_2) {
    make_team_palette(1);
    return proc_kill_self();
}
