// The bonus that created players earn: every third win, 2 more attribute
// points, shown over the end-of-game statistics page.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_objects.h"
#include "frontend/records/record_store.h"
#include "frontend/select/select_objects.h"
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

bool earns_bonus(u32 p) {
    const PlayerRecord& r = mem_cref<PlayerRecord>(in_game_record(p));
    const u32 side = p / 2;
    return record_has_name(r) && r.created > 0 && r.total_points < BONUS_MAX_POINTS &&
           team_scores[side] > team_scores[1 - side] && (r.wins + 1) % 3 == 0;
}

}  // namespace

STRETCH(records_bonus_points_done) {
    delete_objects_with_id(BONUS_OBJECT_ID);
    return proc_return();
}

// Wins are still those before this game: the page runs before the
// records are updated.
STRETCH(records_award_bonus_points) {
    bool any = false;
    for (u32 p = 4; p-- > 0;) {
        if (!earns_bonus(p)) continue;
        mem_ref<PlayerRecord>(in_game_record(p)).total_points += 2;
        make_object(glob_image(1412), BONUS_X[p], 150, 20500, CreationFlags::SCREEN, BONUS_OBJECT_ID);
        make_object(glob_image(2882), BONUS_X[p], 150, 20600, CreationFlags::SCREEN, BONUS_OBJECT_ID);
        R[0] = table_record(sound_call_table.name(), BONUS_SOUND);
        snd_call();
        any = true;
    }
    if (!any) return proc_return();
    return proc_sleep(BONUS_SHOW_TICKS, records_bonus_points_done);
}
