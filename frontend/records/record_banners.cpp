// Record banners on the select screens: banners drop from above into a
// player's column, land with a sound and a screen bounce, flash through
// their column's palettes and vanish. The team-select screen marks the
// leaders of four categories among the people playing; a player's name
// entry lists the honours of the record he has just attached.
#include "frontend/records/record_banners.h"

#include <algorithm>

#include "content/table_image.h"
#include "frontend/records/record_objects.h"
#include "frontend/records/record_pages.h"
#include "frontend/records/record_store.h"
#include "frontend/records/team_world_records.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "shell/sound_calls.h"

namespace {

const TableName leader_banners("LeaderBannerList");
const TableName record_banners("RecordBannerTable");
const TableName column_data("FullGameBannerData");

#pragma pack(push, 1)
// The data of a banner process.
struct BannerState {
    s16 dropped;  // banners dropped so far
    s16 column;   // of the next banner; -1: the player of the name entry in r26
};
#pragma pack(pop)

constexpr s32 START_Y = -73, LANDING_Y = 183, FALL_SPEED = 16;
constexpr u32 BANNER_DEPTH = 20300, BOUNCE = 22, FLASH_TICKS = 3, GONE_AFTER = 32;
constexpr s32 NOT_PLAYING = -1000000;

// RecordBannerTable lists.
enum : u32 {
    CREATED, WORLD_RECORD, RANK_TOP_10, RANK_TOP_5, RANK_FIRST, ALLOWED_FIRST, ALLOWED_TOP_5, ALLOWED_TOP_10,
    SCORED_FIRST, SCORED_TOP_5, SCORED_TOP_10, LONG_WIN_STREAK, ALL_TEAMS
};
// LeaderBannerList, and the order the categories are decided in.
enum : u32 { FEWEST_ALLOWED, LONGEST_STREAK, BEST_RANKING, MOST_SCORED };
constexpr u32 LEADER_ORDER[4] = {BEST_RANKING, LONGEST_STREAK, MOST_SCORED, FEWEST_ALLOWED};

BannerState& banner_state() { return proc_data<BannerState>(R[28]); }

// The column the banner falls into, and whether it is a record banner
// (which keeps its own palette).
u32 banner_column() {
    const s16 c = banner_state().column;
    return c >= 0 ? static_cast<u32>(c) : mem_u32(R[26] + PROCESS_HEADER_SIZE + COLUMN_PLAYER);
}

void play_banner_sound(u32 call) {
    R[0] = call;
    snd_call();
}

Addr record_banner(u32 list, u32 column) { return mem_u32(table_record(record_banners.name(), list) + 4 * column); }

// 1 for first place, 2-5 and 6-10 for the top 5 and 10, else none.
bool banner_for_place(u32 place, u32 first, u32 top5, u32 top10, u32& list) {
    if (place < 1 || place > 10) return false;
    list = place == 1 ? first : place <= 5 ? top5 : top10;
    return true;
}

// The banner process's r13 waits on the process stack; r13 is the banner
// while it falls and flashes, r15 the flash list.
Flow select_drop_banner_done() {
    spawn_process(0, "banner_delete_process"_stretch, R[13], R[15], R[25], R[26]);
    R[13] = ps_pop();
    return proc_return();
}

}  // namespace

const BannerColumn& banner_column_of(u32 c) { return mem_cref<BannerColumn>(table_record(column_data.name(), c)); }

STRETCH(select_banner_flash) {
    const u32 p = mem_u32(R[15]);
    if (p == 0xFFFFFFFF) return select_drop_banner_done();
    obj_record(R[13]).palette = p + 2;
    R[15] += 4;
    return proc_sleep(FLASH_TICKS, select_banner_flash);
}

STRETCH(select_banner_fall) {
    ObjectRecord& o = obj_record(R[13]);
    if (fx_int(o.y) < LANDING_Y) return proc_sleep(1, select_banner_fall);
    o.y_velocity = 0;
    o.y = fx_make(LANDING_Y);
    const BannerColumn& c = banner_column_of(banner_column());
    play_banner_sound(c.landing_sound);
    const u32 kept25 = R[25];
    R[25] = BOUNCE;
    call_routine("screen_bounce"_routine);
    R[25] = kept25;
    R[15] = c.flash_list;
    return jump(select_banner_flash);
}

STRETCH(select_banner_create) {
    const u32 column = banner_column();
    const BannerColumn& c = banner_column_of(column);
    const bool leader = banner_state().column >= 0;
    ++banner_state().dropped;
    const Addr banner = create_object({fx_make(c.x), fx_make(START_Y), R[15],
                                       static_cast<s32>(BANNER_DEPTH) + banner_state().dropped, CreationFlags::SCREEN, 0,
                                       leader ? c.palette : 0, 0, fx_make(FALL_SPEED)});
    if (!banner) {  // no object free: the banner is left out
        R[13] = ps_pop();
        return proc_return();
    }
    R[13] = banner;
    play_banner_sound(c.drop_sound);
    return proc_sleep(1, select_banner_fall);
}

STRETCH(select_banner_wait_play) {
    if (play_halted) return proc_sleep(1, select_banner_wait_play);
    if (banner_state().dropped > 0) return proc_sleep(10, select_banner_create);
    return jump(select_banner_create);
}

STRETCH(select_drop_banner) {
    ps_push(R[13]);
    return jump(select_banner_wait_play);
}

STRETCH(banner_delete_wait) { return obj_delete_self_and_die(); }
STRETCH(banner_delete_process) { return proc_sleep(GONE_AFTER, banner_delete_wait); }

// Leaders: r25 = the category (place in LEADER_ORDER), r26 = the next player.
namespace {

s32 leader_value(u32 category, u32 p) {
    if (!(human_mask & (1u << p))) return NOT_PLAYING;
    const PlayerRecord& r = mem_cref<PlayerRecord>(in_game_record(p));
    switch (category) {
    case BEST_RANKING: return -r.rank_position;
    case LONGEST_STREAK: return r.win_streak;
    case MOST_SCORED: return r.points_scored;
    default: return -r.points_allowed;
    }
}

}  // namespace

STRETCH(select_leader_next) {
    for (; R[25] < 4; ++R[25], R[26] = 0) {
        const u32 category = LEADER_ORDER[R[25]];
        s32 best = NOT_PLAYING;
        for (u32 p = 0; p < 4; ++p) best = std::max(best, leader_value(category, p));
        for (; R[26] < 4; ++R[26]) {
            // A computer's slot never leads, even when nobody plays.
            if (leader_value(category, R[26]) != best || best == NOT_PLAYING) continue;
            banner_state().column = static_cast<s16>(R[26]++);
            R[15] = mem_u32(table_record(leader_banners.name(), category));
            return call(select_drop_banner, select_leader_next);
        }
    }
    return proc_kill_self();
}

STRETCH(select_leader_banners_process) {
    banner_state() = {0, 0};
    int named = 0;
    for (u32 p = 0; p < 4; ++p) {
        const PlayerRecord& r = mem_cref<PlayerRecord>(in_game_record(p));
        named += record_has_name(r) && r.games > 0;
    }
    if (named < 2) return proc_kill_self();
    R[25] = 0;
    R[26] = 0;
    return jump(select_leader_next);
}

// A player's honours: r26 = his name-entry process, r25 = the next check.
namespace {

// The banner of check n for the record, if it earns one.
bool honour(u32 n, const PlayerRecord& r, u32& list) {
    switch (n) {
    case 0: list = CREATED; return r.created > 0;
    case 1: return r.games > 0 && banner_for_place(static_cast<u32>(r.rank_position), RANK_FIRST, RANK_TOP_5, RANK_TOP_10, list);
    case 2: list = LONG_WIN_STREAK; return r.win_streak >= 5;
    case 3: list = ALL_TEAMS; return r.teams_beaten >= static_cast<s32>(TEAM_COUNT);
    case 6: {
        R[2] = addr_of(r);
        world_records_count_held();
        list = WORLD_RECORD;
        return R[29] >= 1;
    }
    default: break;
    }
    // 4 and 5: the ranks of the stored record's averages.
    if (r.games < RANKED_GAMES) return false;
    const Addr slot = record_find_slot(addr_of(r));
    if (!slot) return false;
    R[5] = (slot - record_block) / sizeof(PlayerRecord);
    rank_find_record();
    if (!R[15]) return false;
    const RecordSummary& s = mem_cref<RecordSummary>(mem_u32(R[15]));
    const u16 average = n == 4 ? s.allowed_average : s.scored_average;
    if (average == 0) return false;
    R[0] = average;
    if (n == 4) rank_compute_defensive();
    else rank_compute_offensive();
    return n == 4 ? banner_for_place(R[0], ALLOWED_FIRST, ALLOWED_TOP_5, ALLOWED_TOP_10, list)
                  : banner_for_place(R[0], SCORED_FIRST, SCORED_TOP_5, SCORED_TOP_10, list);
}

}  // namespace

STRETCH(select_record_banners_next) {
    const PlayerRecord& r = mem_cref<PlayerRecord>(mem_u32(R[26] + PROCESS_HEADER_SIZE + COLUMN_RECORD));
    for (; R[25] < 7; ++R[25]) {
        u32 list = 0;
        if (!honour(R[25], r, list)) continue;
        ++R[25];
        R[15] = record_banner(list, banner_column());
        return call(select_drop_banner, select_record_banners_next);
    }
    return proc_kill_self();
}

STRETCH(select_record_banners_process) {
    banner_state() = {0, -1};
    R[25] = 0;
    return jump(select_record_banners_next);
}
