// The statistics page over the frozen match, at half time and at the end
// of a game: ten lines of figures per court player with each line's best
// in a cycling colour, names and controllers, scores, flames under players
// on fire and the player of the game. At half time it hands over to the
// substitution and buy-in screens. Also the colours of the special head's
// in-game view.
#include <algorithm>
#include <cstddef>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "frontend/attract/overlays.h"
#include "frontend/attract/pages.h"
#include "frontend/flow/flow_state.h"
#include "frontend/flow/game_flow.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

const TableName stats_layout("StatsPageLayout");
constexpr u32 NICKNAME_WORDS = 50;

constexpr u32 STATS_TEXT_PALETTE = 396;
constexpr u32 STATS_GLYPH_ID = 0x91E;
constexpr u32 FLAMES_ID = 0x15D;
constexpr u32 SCORE_PANEL_ID = 0x157;
constexpr s32 PAGE_HOLD = 1113;
constexpr u32 PAGE_CLOSE_SOUND = 131, GAME_END_SOUND = 59, FLASH_SOUND = 79;
constexpr s32 COLUMN_X[4] = {11, 128, 205, 323};
constexpr s32 COLUMN_Y = 119;
constexpr s32 NAME_TEXT_X[4] = {56, 147, 251, 342};
constexpr s32 NAME_IMAGE_X[4] = {56, 148, 251, 343};

// Both leader palettes in RAM, refilled by their cycles.
const Addr leader_palette_a = game_block("leader_palette_a", 2 + 2 * 16);
const Addr leader_palette_b = game_block("leader_palette_b", 2 + 2 * 16);

s32 points_of(const s32* c) { return 2 * c[1] + 3 * c[3]; }

// The value each line's leader is picked by.
u32 line_value(const s32* c, int line) {
    switch (line) {
    case 0: return static_cast<u32>(c[1] + c[3]);
    case 1: return static_cast<u32>(c[3]);
    case 2: return static_cast<u32>(points_of(c));
    case 3: return static_cast<u32>(c[5]);
    case 4: return static_cast<u32>(c[12]);
    case 5: return static_cast<u32>(c[9]);
    case 6: return static_cast<u32>(c[6]);
    case 7: return static_cast<u32>(c[7] + c[8]);
    case 8: return static_cast<u32>(c[13]);
    default: return static_cast<u32>(c[11]);
    }
}

void number_at(s32 x, s32 y, s32 value, u32 maximum, Justify j, const char* suffix = "") {
    text_at(x, y);
    compose("");
    append_number(value, maximum);
    append(suffix);
    print_composed(j);
}
s32 percent(s32 made, s32 tried) { return tried == 0 ? 0 : made * 100 / tried; }

// made "/" tried and the percentage, as the field-goal lines show them.
void ratio_line(s32 x, s32 y, s32 made, s32 tried, bool with_percent) {
    number_at(x + 18, y, made, 99, Justify::right);
    text_at(x + 18, y);
    compose("/");
    print_composed(Justify::left);
    number_at(x + 24, y, tried, 99, Justify::left);
    if (with_percent) number_at(x + 64, y, percent(made, tried), 100, Justify::right, "%");
}

}  // namespace

// r2 = this player's GameStats row, r3, r5, r7 the other three; r0 := a
// mask of the lines he leads (bit n: line n).
ROUTINE(stats_leader_palettes) {
    const s32* me = &mem_ref<s32>(R[2]);
    u32 mask = 0;
    for (int line = 0; line < 10; ++line) {
        const u32 v = line_value(me, line);
        bool best = v != 0;
        for (u32 other : {R[3], R[5], R[7]}) best = best && line_value(&mem_ref<s32>(other), line) <= v;
        if (best) mask |= 1u << line;
    }
    R[0] = mask;
}

// r2 = a GameStats row; r29 := the rating of the player of the game.
ROUTINE(player_rating) {
    const s32* c = &mem_ref<s32>(R[2]);
    const s32 points = points_of(c);
    R[29] = static_cast<u32>(points + points / 2 + c[12] + c[6] + c[9]);
}

// r0 := the player of the game, r3 := his rating; ties go to the later.
ROUTINE(stats_pick_player_of_game) {
    u32 best = 0, who = 0;
    for (u32 p = 0; p < 4; ++p) {
        R[2] = addr_of(game_stats[16 * p]);
        player_rating();
        if (R[29] >= best) best = R[29], who = p;
    }
    R[0] = who;
    R[3] = best;
}

// r0 = column x, r1 = column y, r2 = the player's GameStats row, r3 = the
// leader mask of stats_leader_palettes.
ROUTINE(stats_print_column) {
    const s32 x = static_cast<s32>(R[0]), y = static_cast<s32>(R[1]);
    const s32* c = &mem_ref<s32>(R[2]);
    const u32 leads = R[3];
    load_font_style(2, 4, 200, 20, STATS_TEXT_PALETTE, STATS_GLYPH_ID);
    const u32 plain = text_state.palette;
    for (int line = 0; line < 10; ++line) {
        text_state.palette = !(leads >> line & 1) ? plain : line < 8 ? leader_palette_a : leader_palette_b;
        const s32 ly = y + 11 * line;
        switch (line) {
        case 0: ratio_line(x, ly, c[1] + c[3], c[0] + c[2], true); break;
        case 1: ratio_line(x, ly, c[3], c[2], true); break;
        case 2: number_at(x + 26, ly, points_of(c), 999, Justify::right); break;
        case 7: ratio_line(x, ly, c[7], c[7] + c[8], false); break;
        default: number_at(x + 26, ly, static_cast<s32>(line_value(c, line)), 99, Justify::right); break;
        }
    }
}

ROUTINE(stats_print_team_scores) {
    load_font_style(6, 8, 200, 7, 575, TEXT_GLYPH_ID);
    number_at(44, 7, team_scores[0], 999, Justify::centre);
    number_at(359, 7, team_scores[1], 999, Justify::centre);
}

// r1 = y: each column's name, a created player's from his record, any
// other's as the name plate of his lineup or hidden character.
ROUTINE(stats_show_player_names) {
    const s32 y = static_cast<s32>(R[1]);
    for (int p = 0; p < 4; ++p) {
        const PlayerRecord& r = player_record(p);
        if (r.created > 0) {
            load_font_style(3, 8, NAME_TEXT_X[p], y, 436, TEXT_GLYPH_ID);
            text_state.char_gap = 1;
            compose("");
            append_name(addr_of(r.name[0]));
            print_composed(Justify::centre);
            continue;
        }
        const int side = p >> 1;
        const s32 team = team_choice[side];
        Addr plate = 0;
        if (hidden_char_index[p] >= 0) plate = mem_u32(hidden_plates.addr() + 4 * static_cast<u32>(hidden_char_index[p] % 57));
        else if (team >= 0 && team < TEAMS)
            plate = mem_u32(lineup_plates.addr() + 160 * static_cast<u32>(team) + 8 * static_cast<u32>(lineup_of(side, team) % 20) +
                            4 * static_cast<u32>(p & 1));
        if (plate) make_object(plate, NAME_IMAGE_X[p], y, 120, CreationFlags::PALETTE, 0);
    }
}

// r0 = y, r2 = nickname number, text x origin = column x: the nickname's
// word picture centred on the column.
ROUTINE(stats_show_nickname_image) {
    const Addr word = mem_u32(nickname_words.addr() + 8 * (R[2] % NICKNAME_WORDS));
    if (!word) return;
    const s32 width = mem_u16(word + offsetof(ImageHeaderNoPalette, width));
    const s32 anchor = mem_s16(word + offsetof(ImageHeaderNoPalette, anchor_x));
    make_object(word, text_state.x_origin - width / 2 + anchor, static_cast<s32>(R[0]), 6000, CreationFlags::SCREEN, 0);
}

// Who played each column: "CPU", a created player's nickname picture, or
// the human's record name.
ROUTINE(stats_show_controller_names) {
    for (int p = 0; p < 4; ++p) {
        load_font_style(3, 8, NAME_TEXT_X[p], 230, 436, TEXT_GLYPH_ID);
        text_state.char_gap = 1;
        const bool human = human_mask & (1u << p);
        const PlayerRecord& r = player_record(p);
        if (human && r.created > 0) {
            text_state.x_origin = NAME_TEXT_X[p];
            R[0] = 230;
            R[2] = static_cast<u32>(r.nickname);
            stats_show_nickname_image();
            continue;
        }
        compose(human ? "" : "CPU");
        if (human) append_name(addr_of(r.name[0]));
        print_composed(Justify::centre);
    }
}

// r2 = image, r0 = palette, r29 = side: the special head's colour variant.
ROUTINE(court_head_variant_palette) {
    static constexpr u32 VARIANTS[8] = {758, 759, 761, 762, 763, 764, 765, 760};
    if (R[2] != table_record("HeadViewTable", 811)) return;
    R[0] = palette_entry(VARIANTS[head_variant[R[29] == 0 ? 0 : 1] & 7]);
}

// --- Flames and the flash ----------------------------------------------------------------

namespace {
struct FlameState {
    u32 step, left, right;
};
constexpr s32 FLAME_X[4][2] = {{14, 100}, {105, 192}, {208, 295}, {300, 386}};
}  // namespace

Flow stats_flames_next();
// r26 = player: his column's flames, two frames at a time, until killed.
STRETCH(stats_fire_flames_process) {
    proc_declare_data(R[28], sizeof(FlameState));
    proc_data<FlameState>(R[28]) = {};
    return jump(stats_flames_next);
}
STRETCH(stats_flames_next) {
    FlameState& f = proc_data<FlameState>(R[28]);
    for (u32 o : {f.left, f.right})
        if (o) {
            R[0] = o;
            obj_delete();
        }
    const int p = static_cast<int>(R[26] & 3);
    f.left = make_object(glob_image(216 + f.step), FLAME_X[p][0], 240, 2000, CreationFlags::SCREEN, 0);
    f.right = make_object(glob_image(216 + (f.step + 3) % 10), FLAME_X[p][1], 240, 2000, 0xA012, 0);
    f.step = (f.step + 1) % 10;
    return proc_sleep(5, stats_flames_next);
}
ROUTINE(stats_stop_flames) { hud::kill_class(FLAMES_ID); }

namespace {
struct FlashState {
    u32 object, palette, count;
};
}  // namespace
Flow flash_step();
// r13 = player: his portrait flashes white six times.
STRETCH(player_of_game_flash_process) {
    proc_declare_data(R[28], sizeof(FlashState));
    const Addr obj = slot_head_objects[R[13] & 3];
    if (!obj) return proc_kill_self();
    proc_data<FlashState>(R[28]) = {obj, obj_record(obj).draw_control, 12};
    play_sound_call(FLASH_SOUND);
    return jump(flash_step);
}
STRETCH(flash_step) {
    FlashState& f = proc_data<FlashState>(R[28]);
    if (f.count-- == 0) return proc_kill_self();
    ObjectRecord& o = obj_record(f.object);
    o.draw_control = f.count & 1 ? f.palette | DrawControl::MODE_FLASH : f.palette;
    return proc_sleep(3, flash_step);
}

// --- The page ------------------------------------------------------------------------

Flow stats_screen();
Flow stats_opened();
Flow stats_named();
Flow stats_hold();
Flow stats_closing();
Flow stats_after_bonus();
Flow stats_after_substitution();
Flow stats_after_buyin();
Flow stats_restore();

namespace {
Flow stats_open_now() {
    hud_remove();
    display_hold_on();
    overlay_freeze();
    match_display = 0;
    game_phase = 4;
    view_window.max_x = 432;
    view_window.max_y = 254;
    camera_x = 0;
    camera_y = 4;
    return proc_sleep(2, stats_screen);
}
}  // namespace

// r0 = 0 half time, 1 end of game.
STRETCH(stats_page_open) {
    ps_push(R[0]);
    return stats_open_now();
}
Flow stats_wait_scoreboard();
STRETCH(stats_page_open_after_scoreboard) {
    ps_push(R[0]);
    R[26] = 240;
    return jump(stats_wait_scoreboard);
}
STRETCH(stats_wait_scoreboard) {
    if (scoreboard_proc && R[26]-- != 0) return proc_sleep(1, stats_wait_scoreboard);
    return stats_open_now();
}

STRETCH(stats_screen) {
    screen_layout = stats_layout.addr();
    screen_layout_build();
    const u32 kind = ps_pop();
    load_font_style(6, 8, 200, 7, 578, TEXT_GLYPH_ID);
    print_centred_text(kind == 0 ? "1st half stats" : "end game stats");
    const s32 hidden[2] = {hidden_char_index[0], hidden_char_index[1]};
    R[0] = 2;
    frontend_backdrop();
    for (s32 x : {85, 279}) make_object(glob_image(226), x, 119, 16000, CreationFlags::SCREEN, 0);
    make_object(glob_image(422), 12, 9, 1400, CreationFlags::SCREEN, 0);
    make_object(glob_image(422), 388, 9, 1400, 0xA012, 0);
    R[0] = 4;
    show_player_heads();
    update_player_heads();
    R[25] = 0;
    call_routine("show_stat_headers"_routine);
    R[1] = 105;
    stats_show_player_names();
    stats_show_controller_names();
    for (u32 layout : {2u, 3u, 4u, 5u}) select_show_panel_frames(layout);
    hidden_char_index[1] = hidden[1];
    hidden_char_index[0] = hidden[0];
    ps_push(kind);
    stats_print_team_scores();
    spawn_process(PAGE_COMPANION_ID, palette_cycle_process, 0x020E102C, leader_palette_a, palette_entry(1462), 3);
    spawn_process(PAGE_COMPANION_ID, palette_cycle_process, 0x020E1027, leader_palette_b, palette_entry(1463), 3);
    for (int p = 0; p < 4; ++p) {
        R[2] = addr_of(game_stats[16 * p]);
        R[3] = addr_of(game_stats[16 * ((p + 1) & 3)]);
        R[5] = addr_of(game_stats[16 * ((p + 2) & 3)]);
        R[7] = addr_of(game_stats[16 * ((p + 3) & 3)]);
        stats_leader_palettes();
        R[3] = R[0];
        R[0] = static_cast<u32>(COLUMN_X[p]);
        R[1] = static_cast<u32>(COLUMN_Y);
        R[2] = addr_of(game_stats[16 * p]);
        stats_print_column();
    }
    display_enabled = 1;
    return proc_sleep(2, stats_opened);
}

STRETCH(stats_opened) {
    display_hold_off();
    for (u32 p = 0; p < 4; ++p)
        if (fire_mask & (1u << p)) spawn_process(FLAMES_ID, stats_fire_flames_process, 0, 0, 0, p);
    return proc_sleep(20, stats_named);
}
STRETCH(stats_named) {
    stats_pick_player_of_game();
    const u32 who = R[0];
    call_routine("speech_player_of_game"_routine);
    spawn_process(PAGE_COMPANION_ID, player_of_game_flash_process, who);
    R[26] = PAGE_HOLD;
    return jump(stats_hold);
}
STRETCH(stats_hold) {
    if (R[26]-- != 0 && !any_button_held()) return proc_sleep(1, stats_hold);
    return proc_sleep(3, stats_closing);
}
STRETCH(stats_closing) {
    stats_stop_flames();
    hud::kill_class(PAGE_COMPANION_ID);
    if (period >= 4) return call(records_award_bonus_points, stats_after_bonus);
    return jump(stats_after_bonus);
}
STRETCH(stats_after_bonus) {
    play_sound_call(PAGE_CLOSE_SOUND);
    if (period != 2) return jump(stats_after_substitution);
    for (Addr o = object_list; o; o = obj_record(o).link) obj_record(o).creation_flags = CreationFlags::PALETTE;
    return call_ref("substitution_screen"_stretch, ref_of(stats_after_substitution));
}
STRETCH(stats_after_substitution) {
    join_prompt_partner_off = 0;
    return call_ref("end_of_quarter_buyin"_stretch, ref_of(stats_after_buyin));
}
STRETCH(stats_after_buyin) {
    display_enabled = 0;
    return proc_sleep(2, stats_restore);
}
STRETCH(stats_restore) {
    ps_pop();  // the kind
    overlay_restore();
    hud::kill_class(SCORE_PANEL_ID);
    hud::delete_class(HUD_CENTRE_ID);
    call_routine("create_hud_centre_piece"_routine);
    proc_spawn(0, rebuild_queued_panels);
    call_routine("refresh_changed_panels"_routine);
    if (period >= 4) play_sound_call(GAME_END_SOUND);
    return proc_return();
}

// --- The winner's banner over the court at the final buzzer ----------------------------------

namespace {
constexpr u32 WINNER_BANNER_ID = 0x207B;
struct WinnerBannerState {
    u32 flasher;
};
}  // namespace
Flow winner_banner_done();
STRETCH(winner_banner_process) {
    const s32 team = std::clamp(team_scores[1] < team_scores[0] ? team_choice[0] : team_choice[1], 0, TEAMS);
    load_font_style(0, 14, 200, 60, 392, WINNER_BANNER_ID);
    text_state.line_start = "kern_next_char"_routine;
    // The nickname from its entry's x; a byte 1 in a string is followed
    // by the step to the next letter.
    const Addr entry = table_record("WinnerBannerTable", static_cast<u32>(team));
    text_state.cursor_x = mem_s16(entry);
    R[5] = entry + 2;
    print_string();
    text_state.cursor_y = 114;
    text_state.cursor_x = team < TEAMS ? 144 : 49;
    compose(team < TEAMS ? "W\x01\xFB" "I\x01\xFC" "N" : "W\x01\xFB" "I\x01\xFC" "N A\x01\x02" "G\x01\xFC" "A\x01\x03" "I\x01\xFB" "N");
    R[5] = addr_of(text_state.string_buffer[0]);
    print_string();
    proc_declare_data(R[28], sizeof(WinnerBannerState));
    proc_data<WinnerBannerState>(R[28]).flasher = proc_spawn(0, "flash_banners"_stretch);
    return proc_sleep(180, winner_banner_done);
}
STRETCH(winner_banner_done) {
    if (const Addr f = proc_data<WinnerBannerState>(R[28]).flasher; f && hud::listed(f)) {
        R[0] = f;
        proc_kill();
    }
    hud::delete_class(TEXT_GLYPH_ID);
    hud::delete_class(WINNER_BANNER_ID);
    return proc_kill_self();
}
