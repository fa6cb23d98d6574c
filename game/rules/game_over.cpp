// The end of a game for good: who played is noted for the final results,
// the created players and the options are forgotten, the field is cleared,
// GAME OVER shows, the final results run and the attract sequence takes
// over again in the same process. Also the lighter reset of who plays.
#include <vector>

#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/rules/hud.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

const TableName game_over_styles("GameOverTextStyles");


constexpr u32 GAME_OVER_GLYPH_ID = 0x708;
constexpr s16 GAME_OVER_DEPTH = 30002;
constexpr u32 SOUND_AFTER_RESULTS = 10;

void print_line(Addr style) {
    R[2] = style;
    set_text_style();
    text_state.glyph_id = GAME_OVER_GLYPH_ID;
    R[5] = style + sizeof(TextStyleEntry);
    print_centred();
}

// Moves every GAME OVER glyph in front of everything (re-sorted by depth).
void glyphs_to_front() {
    std::vector<Addr> glyphs;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (obj_widen_id(obj_record(o).id) == static_cast<s32>(GAME_OVER_GLYPH_ID)) glyphs.push_back(o);
    for (Addr o : glyphs) {
        Addr pos = addr_of(object_list);
        while (mem_u32(pos) != o) pos = mem_u32(pos);
        set_u32(pos, obj_record(o).link);
        fx_set_int(obj_record(o).z, GAME_OVER_DEPTH);
        R[0] = o;
        obj_insert();
    }
}

}  // namespace

Flow game_over_shown();
Flow game_over_results();
Flow game_over_after_results();
Flow game_over_reenter();

STRETCH(game_over) {
    game_phase = 8;
    human_mask = 0;
    took_part_mask = 0;
    for (int p = 0; p < 4; ++p) {
        PlayerRecord& r = player_record(p);
        LastGamePlayer& l = last_game_players[p];
        l.created = static_cast<u8>(r.created);
        for (int i = 0; i < 6; ++i) l.name[i] = r.name[i];
        l.head = static_cast<u8>(r.head_number);
    }
    for (int p = 0; p < 4; ++p) player_record(p).created = 0;
    call_routine("powerups_clear_all"_routine);
    display_enabled = 0;
    proc_kill_all();
    match_display = 0;
    // Two styles in a row, each followed by its line.
    const Addr first = game_over_styles.addr();
    print_line(first);
    print_line(table_record(game_over_styles.name(), 1));
    glyphs_to_front();
    play_halted = 1;
    for (u32 id : {0x157u, 0x2700u, 0x6Du}) hud::kill_class(id);
    return proc_sleep(3, game_over_shown);
}
STRETCH(game_over_shown) {
    display_enabled = 1;
    return proc_sleep(106, game_over_results);
}
STRETCH(game_over_results) {
    display_enabled = 0;
    return call_ref("final_results"_stretch, ref_of(game_over_after_results));
}
STRETCH(game_over_after_results) {
    play_sound_call(SOUND_AFTER_RESULTS);
    proc_kill_all();
    return proc_sleep(1, game_over_reenter);
}
STRETCH(game_over_reenter) {
    start_blocked = 0;
    display_enabled = 1;
    return jump_ref("attract_reenter"_stretch);
}

ROUTINE(reset_game_state) {
    human_mask = 0;
    took_part_mask = 0;
    R[0] = 0;
    R[1] = 0;
    proc_kill_masked();
    for (int p = 0; p < 4; ++p) player_record(p).created = 0;
    start_blocked = 0;
}
