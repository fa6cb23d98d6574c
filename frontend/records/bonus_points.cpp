// The bonus that created players earn: every third win, 2 more attribute
// points, shown over the end-of-game statistics page.
#include "content/table_image.h"
#include "frontend/records/record_store.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/sound_calls.h"

namespace {

constexpr u32 BONUS_OBJECT_ID = 0x91F;
constexpr s32 BONUS_MAX_POINTS = 69;  // below this, 2 more keep the total within 70
constexpr u32 BONUS_SHOW_TICKS = 175;
constexpr u32 BONUS_SOUND = 79;
constexpr s32 BONUS_X[4] = {1, 100, 200, 300};

const TableName glob_image_table("GlobImageTable");
const TableName sound_calls("SoundCallTable");

void create_picture(s32 x, u32 glob_record, u32 depth) {
    R[0] = static_cast<u32>(fx_make(x));
    R[1] = static_cast<u32>(fx_make(150));
    R[2] = table_record(glob_image_table.name(), glob_record);
    R[3] = depth;
    R[5] = 0xA002;
    R[7] = BONUS_OBJECT_ID;
    R[9] = R[11] = 0;
    obj_create();
}

bool earns_bonus(u32 p) {
    const PlayerRecord& r = mem_cref<PlayerRecord>(in_game_record(p));
    const u32 side = p / 2;
    return record_has_name(r) && r.created > 0 && r.total_points < BONUS_MAX_POINTS &&
           team_scores[side] > team_scores[1 - side] && (r.wins + 1) % 3 == 0;
}

}  // namespace

STRETCH(records_bonus_points_done) {
    R[0] = BONUS_OBJECT_ID;
    obj_delete_id();
    return proc_return();
}

// Wins are still those before this game: the page runs before the
// records are updated.
STRETCH(records_award_bonus_points) {
    const u32 kept13 = R[13];
    bool any = false;
    for (u32 p = 4; p-- > 0;) {
        if (!earns_bonus(p)) continue;
        mem_ref<PlayerRecord>(in_game_record(p)).total_points += 2;
        create_picture(BONUS_X[p], 1412, 20500);
        create_picture(BONUS_X[p], 2882, 20600);
        R[0] = table_record(sound_calls.name(), BONUS_SOUND);
        snd_call();
        any = true;
    }
    R[13] = kept13;
    if (!any) return proc_return();
    return proc_sleep(BONUS_SHOW_TICKS, records_bonus_points_done);
}
