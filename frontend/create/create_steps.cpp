// The six steps of the create-player menu that show or edit the player:
// statistics, head, uniform, attributes, privileges and nickname. Each is
// a sleeping subroutine of the main process; it returns on one button
// (Shoot, Pass or Turbo alone) or when create player ends.
#include <algorithm>

#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/create/create_state.h"
#include "frontend/records/record_pages.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "game/court_calls.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "text/text.h"

// Each editing page has a starting stretch that draws it and resets the stick state, then a loop
// that wakes every tick, turns stick movements into changes of the shared working values and
// redraws what depends on them. Lists and texts are redrawn by deleting all that carries their ID
// and making it again. The small routines pass arguments and results in registers, such as a sum
// in R[29] or an object and its image in R[13] and R[2]. The statistics page instead hands over to
// record_stats_pages and cleans up when that returns.
s32& create_attribute_cursor = game_var<s32>("create_attribute_cursor");
s32& create_attribute_prev_cursor = game_var<s32>("create_attribute_prev_cursor");
// A single bit, from 1 << 0 to 1 << 6, not a row number, so it can be tested against
// create_privileges directly.
s32& create_privilege_cursor = game_var<s32>("create_privilege_cursor");
// How many privileges are set: counted at the start of the step, then kept up to date by
// create_toggle_privilege, which adds none beyond 2.
s32& create_privilege_count = game_var<s32>("create_privilege_count");
u32 (&create_head_objects)[5] = game_var<u32[5]>("create_head_objects");
u32& create_portrait_object = game_var<u32>("create_portrait_object");
u32 (&create_attribute_row_objects)[8][2] = game_var<u32[8][2]>("create_attribute_row_objects");
u32 (&create_attribute_bar_objects)[8] = game_var<u32[8]>("create_attribute_bar_objects");

namespace {

const TableName portraits("CreatedPortraitList");
const TableName head_depths("HeadStripDepthList");
const TableName attribute_rows("CreateAttributeRowList");
const TableName attribute_bars("CreateAttributeBarList");
const TableName tones("CreatePlayerStepSoundList");
const TableName privilege_rows("PrivilegeItemList");
const TableName privilege_checks("PrivilegeTickList");

constexpr u32 ROW_LIT = 471, ROW_PLAIN = 472, PRIVILEGE_LIT = 484, PRIVILEGE_PLAIN = 485;
constexpr u32 REFUSAL = 442;
constexpr s32 SEVENTH_PRIVILEGE_POINTS = 60;

Addr portrait(s32 head) { return mem_u32(portraits.addr() + 4 * static_cast<u32>(head)); }

// Rows 0 and 1 are the height and weight class, rows 2 to 7 the six ratings, so row 7 gives
// create_ratings[5]. The pointer is to the live value, and a write through it changes the player
// being edited.
s32* attribute(int row) {
    if (row == 0) return &create_height_class;
    if (row == 1) return &create_weight_class;
    return &create_ratings[row - 2];
}

// "value/total", each clamped to the maximum.
void print_counter(s32 value, s32 total, u32 maximum, s32 x, s32 y) {
    load_font_style(3, 9, x, y, 436, CreateId::COUNTER);
    compose("");
    append_number(value, maximum);
    R[5] = table_addr("CreateSlashText");
    text_append_string();
    append_number(total, maximum);
    print_composed(Justify::centre);
}

}  // namespace

// --- Step 0: the record's statistics ---------------------------------------------------

STRETCH(create_statistics_done) {
    create_delete_prompt_text();
    create_clear_step();
    return proc_return();
}
STRETCH(create_step_statistics) {
    create_show_panel_bar(5);
    return call(record_stats_pages, create_statistics_done);
}

// --- Step 1: the head -----------------------------------------------------------------

ROUTINE(create_set_head_image) {
    ObjectRecord& o = obj_record(R[13]);
    const auto& h = mem_cref<ImageHeader>(R[2]);
    // Bits 8 to 14 come from the image header and the rest stay with the object: 0x1234 with a
    // header control of 0x5600 becomes 0x5634.
    o.draw_control = (o.draw_control & ~0x7F00u) | (h.control & 0x7F00u);
    if (h.palette) o.palette = h.palette + 2;
    set_image(R[13], R[2], o.creation_flags);
}

ROUTINE(create_update_head_chooser) {
    const u32 kept[2] = {R[13], R[2]};
    for (s32 k = 0; k < 5; ++k) {
        R[13] = create_head_objects[k];
        R[2] = head_view(create_head_top + k);
        if (R[13]) create_set_head_image();
    }
    // The portrait shows the middle of the five heads, top + 2. The indexes are not wrapped: a top
    // of 52 reads heads 52 to 56, so the head table has to go on past the last choice.
    if (create_portrait_object) set_image_and_palette(create_portrait_object, portrait(create_head_top + 2), SCREEN_FIXED_FLAGS);
    R[13] = kept[0], R[2] = kept[1];
}

ROUTINE(create_update_preview_head) {
    if (!preview_head_object) return;
    set_image(preview_head_object, head_view(create_stored_head()), obj_record(preview_head_object).creation_flags);
}

ROUTINE(create_show_head_chooser) {
    // The depth list is read backwards, entry 5 for the leftmost head down to entry 1 for the
    // rightmost, with the heads 28 apart from x 127 to 239.
    for (s32 k = 0; k < 5; ++k)
        create_head_objects[k] = make_object(head_view(create_head_top + k), 127 + 28 * k, 132,
                                             mem_s32(head_depths.addr() + 4 * static_cast<u32>(5 - k)), SCREEN_FIXED_FLAGS, CreateId::PAGE);
    make_object(mem_u32(stat_headers.addr() + 4 * static_cast<u32>(create_player_number())), 144, 222, 82, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    create_portrait_object = make_object(portrait(create_head_top + 2), 159, 222, 80, SCREEN_FIXED_FLAGS, CreateId::PAGE);
}

ROUTINE(create_print_head_label) {
    load_style(table_addr("CreateHeadLabelStyle"));
    text_state.glyph_id = CreateId::PAGE;
    print_text(table_addr("CreateHeadNumberText"), Justify::centre);
}
ROUTINE(create_print_head_number) { print_counter(create_head_top + 1, CREATE_HEADS, 53, 225, 83); }

STRETCH(create_head_loop) {
    if (!create_player_active) return proc_return();
    const s32 s = create_fast_repeat_step();
    if (s == 4 || s == 8) {
        // Adding 52 instead of subtracting 1 keeps the remainder from going negative: 0 goes to
        // 52, and the other way 52 goes to 0.
        create_head_top = s == 4 ? (create_head_top + CREATE_HEADS - 1) % CREATE_HEADS : (create_head_top + 1) % CREATE_HEADS;
        create_update_head_chooser();
        create_update_preview_head();
        (s == 4 ? create_show_arrow_left : create_show_arrow_right)();
        create_delete_counter_text();
        create_print_head_number();
        create_preview_palette();
        play_sound_call(s == 4 ? 163 : 165);
    } else if (s >= 0) {
        // A release or a move up or down takes the arrow away. On -1 it stays, so it remains
        // visible while a direction is held between repeats.
        create_remove_arrow();
    }
    if (create_one_button()) {
        create_clear_step();
        create_delete_counter_text();
        return proc_return();
    }
    return proc_sleep(1, create_head_loop);
}
STRETCH(create_step_head) {
    create_show_head_chooser();
    create_show_head_frame();
    create_last_stick = 0;
    create_forget_arrow();
    create_fast_repeat = 3;
    create_print_head_label();
    create_print_head_number();
    // Sends the heads just made through create_set_head_image, so that they take control bits and
    // palette from their image headers before the loop starts.
    create_update_head_chooser();
    return proc_sleep(1, create_head_loop);
}

// --- Step 2: the uniform ----------------------------------------------------------------

STRETCH(create_uniform_loop) {
    if (!create_player_active) return proc_return();
    if (const s32 s = create_fast_repeat_step(); s >= 0) {
        create_remove_arrow();
        if (s == 1 || s == 2) {
            (s == 1 ? create_show_arrow_up : create_show_arrow_down)();
            // The same wrap over 40 uniforms: up from 0 goes to 39, down from 39 goes to 0. This
            // value is the top row of the list; the chosen uniform is five rows below it.
            create_uniform_top = s == 1 ? (create_uniform_top + CREATE_UNIFORMS - 1) % CREATE_UNIFORMS
                                        : (create_uniform_top + 1) % CREATE_UNIFORMS;
            create_delete_uniform_list();
            create_show_uniform_list();
            create_preview_palette();
            play_sound_call(s == 1 ? 168 : 162);
        } else if (s == 4 || s == 8) {
            create_uniform_away = 1 - create_uniform_away;
            create_preview_palette();
            play_sound_call(139);
        }
    }
    if (create_one_button()) {
        create_clear_step();
        create_delete_uniform_list();
        return proc_return();
    }
    return proc_sleep(1, create_uniform_loop);
}
STRETCH(create_step_uniform) {
    create_show_panel_bar(4);
    create_show_list_frame();
    create_last_stick = create_repeat_count = 0;
    create_forget_arrow();
    create_show_uniform_list();
    create_fast_repeat = 3;
    return proc_sleep(1, create_uniform_loop);
}

// --- Step 3: the attributes -------------------------------------------------------------

ROUTINE(create_attribute_sum) {
    s32 sum = 0;
    for (int i = 0; i < 8; ++i) sum += *attribute(i);
    R[29] = static_cast<u32>(sum);
}
ROUTINE(create_points_left) {
    create_attribute_sum();
    R[29] = static_cast<u32>(create_total_points - static_cast<s32>(R[29]));
}

ROUTINE(create_show_attribute_rows) {
    for (u32 i = 0; i < 8; ++i) {
        const Addr e = attribute_rows.addr() + 12 * i;
        const s32 y = fx_int(mem_s32(e));
        create_attribute_row_objects[i][0] = make_object(mem_u32(e + 4), 185, y, 15, SCREEN_FIXED_FLAGS, CreateId::PAGE);
        create_attribute_row_objects[i][1] = make_object(mem_u32(e + 8), 185, y, 15, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    }
}
ROUTINE(create_show_attribute_bars) {
    for (s32 i = 0; i < 8; ++i)
        create_attribute_bar_objects[i] = make_object(create_list_image(attribute_bars.name(), 1), 173, 108 + 17 * i, 25,
                                                      SCREEN_FIXED_FLAGS, CreateId::PAGE);
}
// The picture index is limited to 0 to 10; a value outside that range picks the nearest picture
// and is itself not changed. The bars are created with entry 1, so this has to run once before
// they show the real values.
ROUTINE(create_update_attribute_bars) {
    for (int i = 0; i < 8; ++i)
        if (const Addr bar = create_attribute_bar_objects[i])
            set_image(bar, create_list_image(attribute_bars.name(), std::clamp<s32>(*attribute(i), 0, 10)), obj_record(bar).draw_control);
    create_update_summary_bars();
}
ROUTINE(create_highlight_attribute_rows) {
    // The old row is set plain before the new one is lit. At the start of the step both cursors
    // are 0, and the other order would leave row 0 plain.
    for (u32 o : create_attribute_row_objects[create_attribute_prev_cursor & 7])
        if (o) obj_record(o).palette = palette_entry(ROW_PLAIN) + 2;
    for (u32 o : create_attribute_row_objects[create_attribute_cursor & 7])
        if (o) obj_record(o).palette = palette_entry(ROW_LIT) + 2;
}
ROUTINE(create_print_total_points) {
    load_style(table_addr("CreatePointsLabelStyle"));
    text_state.glyph_id = CreateId::COUNTER;
    print_text(table_addr("CreateTotalPointsText"), Justify::centre);
    // The first number is the points still free, the second the total. Label and counter share the
    // COUNTER ID, so one delete removes both.
    create_points_left();
    print_counter(static_cast<s32>(R[29]), create_total_points, 99, 222, 90);
}
ROUTINE(create_attribute_tone) { play_sound_record(mem_u32(tones.addr() + 4 * std::clamp<u32>(R[0], 0, 10))); }

namespace {
void refresh_attributes() {
    create_apply_body_scale();
    create_print_height_weight();
    create_update_attribute_bars();
    create_delete_counter_text();
    create_print_total_points();
}
// Makes no range check, so the loop has to test for 0, 10 and the point total before the call. The
// new value picks the tone, 0 to 10.
void change_attribute(s32 delta) {
    s32& v = *attribute(create_attribute_cursor);
    v += delta;
    R[0] = static_cast<u32>(v);
    create_attribute_tone();
    refresh_attributes();
}
}  // namespace

STRETCH(create_attributes_loop) {
    if (!create_player_active) return proc_return();
    const s32 s = create_menu_repeat();
    if (s == 1 || s == 2) {
        create_attribute_prev_cursor = create_attribute_cursor;
        create_attribute_cursor = s == 1 ? (create_attribute_cursor + 7) % 8 : (create_attribute_cursor + 1) % 8;
        create_highlight_attribute_rows();
        play_sound_call(s == 1 ? 167 : 161);
    } else if (s == 4) {
        if (*attribute(create_attribute_cursor) > 0) change_attribute(-1);
    } else if (s == 8) {
        create_points_left();
        if (R[29] == 0) {
            play_sound_call(REFUSAL);
        } else {
            // R[29] holds the points left at this point, so the sum is computed anew. The test
            // against the total also stops an overspent player: with 52 spent of 50 the remainder
            // is -2, not 0, and 53 fails the test.
            create_attribute_sum();
            if (*attribute(create_attribute_cursor) < 10 && static_cast<s32>(R[29]) + 1 <= create_total_points) change_attribute(1);
        }
    }
    if (create_one_button()) {
        text_blink_stop();
        create_clear_step();
        create_delete_counter_text();
        return proc_return();
    }
    return proc_sleep(1, create_attributes_loop);
}
STRETCH(create_step_attributes) {
    create_show_panel_bar(0);
    create_print_total_points();
    create_show_attribute_rows();
    create_show_attribute_bars();
    create_attribute_cursor = create_attribute_prev_cursor = create_last_stick = create_repeat_count = 0;
    create_apply_body_scale();
    create_update_attribute_bars();
    create_highlight_attribute_rows();
    // The blinker finds texts by ID on every pass, so it is started once although the counter is
    // deleted and printed again at each change.
    text_blink_start(CreateId::COUNTER);
    return proc_sleep(1, create_attributes_loop);
}

// --- Step 4: the privileges -------------------------------------------------------------

ROUTINE(create_show_privilege_rows) {
    for (u32 k = 0; k < 7; ++k) {
        const Addr e = privilege_rows.addr() + 16 * k;
        // The shift brings the cursor bit down to position 0 for its own row: a cursor of 4 lights
        // row 2 and no other.
        const Addr pal = palette_entry((create_privilege_cursor >> k) & 1 ? PRIVILEGE_LIT : PRIVILEGE_PLAIN);
        const s32 x = fx_int(mem_s32(e)), y = fx_int(mem_s32(e + 4));
        make_object(mem_u32(e + 8), x, y, 80, SCREEN_FIXED_FLAGS, CreateId::PRIVILEGE_ROWS, pal);
        make_object(mem_u32(e + 12), x, y, 80, SCREEN_FIXED_FLAGS, CreateId::PRIVILEGE_ROWS, pal);
    }
}
ROUTINE(create_delete_privilege_rows) { delete_id(CreateId::PRIVILEGE_ROWS); }
ROUTINE(create_show_privilege_checks) {
    for (u32 i = 0; i < 7; ++i)
        if (create_privileges & (1 << i))
            make_object(create_picture(CreatePicture::check_mark), 123, fx_int(mem_s32(privilege_checks.addr() + 4 * i)), 90, SCREEN_FIXED_FLAGS,
                        CreateId::CHECKS);
}
ROUTINE(create_delete_privilege_checks) { delete_id(CreateId::CHECKS); }

ROUTINE(create_toggle_privilege) {
    bool changed = false;
    // Clearing works while a privilege is set, and setting stops at two: with two already set,
    // choosing a third changes nothing and makes no sound.
    if ((create_privileges & create_privilege_cursor) && create_privilege_count > 0) {
        --create_privilege_count;
        create_privileges &= ~create_privilege_cursor;
        play_sound_call(183);
        changed = true;
    } else if (!(create_privileges & create_privilege_cursor) && create_privilege_count < 2) {
        ++create_privilege_count;
        create_privileges |= create_privilege_cursor;
        play_sound_call(181);
        changed = true;
    }
    if (changed) {
        create_delete_privilege_checks();
        create_show_privilege_checks();
    }
    create_apply_head_scale();
}

STRETCH(create_privileges_loop) {
    if (!create_player_active) return proc_return();
    const s32 s = create_menu_repeat();
    // No wrap here, unlike the attribute rows: the cursor stops at the first row and, in the
    // branch below, at the seventh.
    if (s == 1 && create_privilege_cursor != 1) {
        create_privilege_cursor >>= 1;
        create_delete_privilege_rows();
        create_show_privilege_rows();
        play_sound_call(167);
    } else if (s == 2 && create_privilege_cursor != 1 << 6) {
        // 1 << 5 is the sixth row. Moving on to the seventh takes 60 points; with 59 the refusal
        // sounds and the cursor stays.
        if (create_privilege_cursor == 1 << 5 && create_total_points < SEVENTH_PRIVILEGE_POINTS) {
            play_sound_call(REFUSAL);
        } else {
            create_privilege_cursor <<= 1;
            create_delete_privilege_rows();
            create_show_privilege_rows();
            play_sound_call(161);
        }
    } else if (s == 4 || s == 8) {
        create_toggle_privilege();
    }
    if (create_one_button()) {
        create_clear_step();
        text_blink_stop();
        create_delete_privilege_rows();
        create_delete_privilege_checks();
        return proc_return();
    }
    return proc_sleep(1, create_privileges_loop);
}
STRETCH(create_step_privileges) {
    create_show_panel_bar(3);
    // The mask keeps higher bits out of the count: 0x85 counts as 0x05, which gives 2.
    create_privilege_count = __builtin_popcount(static_cast<u32>(create_privileges) & CREATE_PRIVILEGE_BITS);
    create_last_stick = create_repeat_count = 0;
    // The cursor must be set before the rows are drawn, since they take their palette from it.
    create_privilege_cursor = 1;
    create_show_privilege_rows();
    create_print_privilege_hint();
    create_show_privilege_checks();
    text_blink_start(CreateId::HINT);
    return proc_sleep(1, create_privileges_loop);
}

// --- Step 5: the nickname ---------------------------------------------------------------

ROUTINE(create_play_nickname) { play_sound_record(mem_u32(nickname_words.addr() + 8 * static_cast<u32>(create_nickname_top + 5) + 4)); }

// Both ways out of the loop come here, so the chosen name is played and the list removed even when
// create player ends.
STRETCH(create_nickname_leave) {
    create_play_nickname();
    create_clear_step();
    create_delete_nickname_list();
    return proc_return();
}
STRETCH(create_nickname_loop) {
    if (!create_player_active) return jump(create_nickname_leave);
    if (const s32 s = create_fast_repeat_step(); s >= 0) {
        create_remove_arrow();
        if (s == 1 || s == 2) {
            (s == 1 ? create_show_arrow_up : create_show_arrow_down)();
            create_nickname_top = s == 1 ? (create_nickname_top + CREATE_NICKNAMES - 1) % CREATE_NICKNAMES
                                         : (create_nickname_top + 1) % CREATE_NICKNAMES;
            create_delete_nickname_list();
            create_show_nickname_list();
            play_sound_call(s == 1 ? 168 : 162);
        } else if (s == 4 || s == 8) {
            create_play_nickname();
        }
    }
    if (create_one_button()) return jump(create_nickname_leave);
    return proc_sleep(1, create_nickname_loop);
}
STRETCH(create_step_nickname) {
    create_show_panel_bar(4);
    create_show_list_frame();
    create_last_stick = create_repeat_count = 0;
    create_forget_arrow();
    create_show_nickname_list();
    create_fast_repeat = 3;
    return proc_sleep(1, create_nickname_loop);
}
