// What the create-player pages are built from: the fixed screen
// around the centre panel, headings, help texts and prompts, the panel
// bar, the head frame, the two choice lists with their arrows, the
// question box, the height and weight line, the closing page and notice,
// the panel flicker, the corner animation and the blinking texts. Each
// creates its pictures or prints its text and removes them again by ID.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/create/create_state.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "game/court_calls.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/display_list.h"
#include "shell/input.h"
#include "text/text.h"

// Creates the pictures and texts of the player creation pages as objects that carry an ID, so that
// a later call can delete a whole group by that ID. Positions, styles and words come largely from
// named tables. create_clear_step removes what a step put under the page, help and hint IDs, while
// prompts, lists and counters have delete routines of their own. The flicker, corner animation,
// blinking and closing page run as stretches that sleep and resume, and where one counts passes or
// looks for an ID it keeps that value in R[25].
u32& create_arrow_object = game_var<u32>("create_arrow_object");
u32& create_corner_object = game_var<u32>("create_corner_object");
// The first index picks the copy, 0 at x 111 and 1 at x 112; the second picks the quadrant of the
// panel.
u32 (&create_panel_copies)[2][4] = game_var<u32[2][4]>("create_panel_copies");

namespace {

#pragma pack(push, 1)
struct Heading {
    u32 title_style, title;
    u32 help_style;  // 0xFFFFFFFF: none
    u32 help;
};
struct Prompt {
    u32 style, text;
};
// Without the packing this would round up to 8 bytes, and each entry after the first would be read
// from the wrong address.
struct Height {
    u32 text;
    s16 base_weight;
};
#pragma pack(pop)
static_assert(sizeof(Heading) == 16 && sizeof(Prompt) == 8 && sizeof(Height) == 6);

const TableName headings("CreateHeadingList");
const TableName prompts("CreatePromptList");
const TableName heights("HeightTable");
const TableName weight_steps("WeightStepList");
const TableName panel_bars("CreatePanelBarList");
const TableName quadrants("CreatePanelQuadrantList");
const TableName corner_frames("CreateCornerFrameList");
const TableName uniform_words("CreateUniformWordList");

constexpr u32 MIRROR_X = 0xA012, MIRROR_Y = 0xA022;
constexpr u32 BLINK_ID = 0x162, CORNER_ID = 0x154, COUNTER_PROCESS_ID = 0x6D;
constexpr u32 CHOSEN_PALETTE = 666, PLAIN_PALETTE = 436, BLINK_A = 436, BLINK_B = 543;

// Prints a string of the tables in a style, centred, with a glyph ID.
void print_styled(const char* style, const char* text, u32 glyph_id, s32 line_step = 10) {
    load_style(table_addr(style));
    text_state.glyph_id = glyph_id;
    text_state.line_step = line_step;
    print_text(table_addr(text), Justify::centre);
}

Addr picture(CreatePicture p) { return create_picture(p); }

// A choice list: eleven rows of word pictures from top t.
void show_list(const char* list, u32 stride, s32 top, u32 id) {
    // The chosen entry is top + 5, the middle row, in its own palette. The index is not wrapped,
    // so a top of 39 reads entries 39 to 49 and the table has to go on past the last choice.
    for (s32 r = 0; r < 11; ++r) {
        const Addr image = mem_u32(table_addr(list) + stride * static_cast<u32>(top + r));
        // The middle row gets 2 extra pixels before it and 2 after it: rows 4, 5 and 6 land at y
        // 150, 163 and 176, while the other rows are 11 apart.
        const s32 y = 106 + 11 * r + (r == 5 ? 2 : r > 5 ? 4 : 0);
        make_object(image, 150, y, 2000, SCREEN_FIXED_FLAGS, id, palette_entry(r == 5 ? CHOSEN_PALETTE : PLAIN_PALETTE));
    }
}

// The new arrow already exists when this runs, because the argument is evaluated first. The one
// before it is deleted here and the new handle stored, so one arrow is tracked at a time.
void set_arrow(Addr obj) {
    create_remove_arrow();
    create_arrow_object = obj;
}

}  // namespace

// --- The fixed screen -----------------------------------------------------------------

ROUTINE(create_print_title) { print_styled("CreateTitleStyle", "CreateTitleText", CreateId::TITLE); }

ROUTINE(create_show_panel_frame) {
    make_object(picture(CreatePicture::side_piece), 107, 34, 50, SCREEN_FIXED_FLAGS, CreateId::PANEL);
    make_object(picture(CreatePicture::side_piece), 260, 34, 50, MIRROR_X, CreateId::PANEL);
    make_object(picture(CreatePicture::strip14), 112, 39, 50, SCREEN_FIXED_FLAGS, CreateId::PANEL);
}

ROUTINE(create_show_side_panels) {
    make_object(picture(CreatePicture::box131), 269, 178, 10, SCREEN_FIXED_FLAGS, 0);
    make_object(picture(CreatePicture::piece12), 269, 178, 15, SCREEN_FIXED_FLAGS, 0);
    make_object(picture(CreatePicture::strip14), 269, 178, 15, SCREEN_FIXED_FLAGS, 0);
    make_object(picture(CreatePicture::box130), 269, 138, 10, SCREEN_FIXED_FLAGS, 0);
}

// The centre panel alternates between x 111 and x 112 with the parity of
// the drawn frames, a shimmer of the backdrop.
STRETCH(create_panel_flicker_tick) {
    if (!create_player_active) return proc_kill_self();
    // An even draw_counter shows copy 1 at x 112, an odd one copy 0 at x 111.
    const int shown = (draw_counter & 1) ? 0 : 1;
    for (int c = 0; c < 2; ++c)
        for (u32 o : create_panel_copies[c]) (c == shown ? show : hide)(o);
    return proc_sleep(1, create_panel_flicker_tick);
}
STRETCH(create_panel_flicker_process) {
    for (u32 o : create_panel_copies[0]) hide(o);
    for (u32 o : create_panel_copies[1]) show(o);
    return proc_sleep(1, create_panel_flicker_tick);
}
STRETCH(create_panel_flicker_start) { return proc_sleep(1, create_panel_flicker_process); }

ROUTINE(create_show_panel_backdrop) {
    for (u32 c = 0; c < 2; ++c)
        for (u32 q = 0; q < 4; ++q)
            create_panel_copies[c][q] = make_object(create_list_image(quadrants.name(), static_cast<s32>(q)),
                                                    111 + static_cast<s32>(c), 42, 5, SCREEN_FIXED_FLAGS, CreateId::PANEL);
    for (u32 o : create_panel_copies[1]) hide(o);
    proc_spawn(0, create_panel_flicker_start);
}

// r25 = the frame shown.
STRETCH(create_corner_animation_process) {
    // Sixteen frames, 0 to 15, each held 6 ticks, so a round takes 96 ticks. Frame 0 is already on
    // screen from create_show_corner_animation, so the first pass goes to frame 1.
    R[25] = (R[25] + 1) % 16;
    set_image(create_corner_object, create_list_image(corner_frames.name(), static_cast<s32>(R[25])), SCREEN_FIXED_FLAGS);
    return proc_sleep(6, create_corner_animation_process);
}
STRETCH(create_corner_animation_start) {
    R[25] = 0;
    return proc_sleep(6, create_corner_animation_process);
}

ROUTINE(create_show_corner_animation) {
    create_corner_object = make_object(create_list_image(corner_frames.name(), 0), 296, 0, 1, SCREEN_FIXED_FLAGS, CreateId::CORNER);
    proc_spawn(CORNER_ID, create_corner_animation_start);
}

// --- Step items -----------------------------------------------------------------------

void create_show_panel_bar(u32 layout) {
    // Entries are 8 bytes with y first and x at offset 4, the reverse of the order in which
    // make_object takes them.
    const Addr e = panel_bars.addr() + 8 * layout;
    make_object(picture(CreatePicture::panel_bar), mem_s32(e + 4), mem_s32(e), 15, SCREEN_FIXED_FLAGS, CreateId::PAGE);
}

ROUTINE(create_show_head_frame) {
    make_object(picture(CreatePicture::strip14), 112, 81, 20, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    make_object(picture(CreatePicture::box47), 112, 95, 20, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    make_object(picture(CreatePicture::box67), 112, 156, 20, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    make_object(picture(CreatePicture::strip14), 112, 223, 40, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    make_object(picture(CreatePicture::strip17), 112, 141, 50, SCREEN_FIXED_FLAGS, CreateId::PAGE);
}

ROUTINE(create_show_list_frame) {
    make_object(picture(CreatePicture::list_strip), 112, 97, 200, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    make_object(picture(CreatePicture::list_bar), 131, 161, 200, SCREEN_FIXED_FLAGS, CreateId::PAGE);
}

ROUTINE(create_show_uniform_list) { show_list(uniform_words.name(), 4, create_uniform_top, CreateId::UNIFORMS); }
ROUTINE(create_show_nickname_list) { show_list(nickname_words.name(), 8, create_nickname_top, CreateId::NICKNAMES); }

ROUTINE(create_show_arrow_left) { set_arrow(make_object(picture(CreatePicture::arrow_side), 152, 143, 400, SCREEN_FIXED_FLAGS, CreateId::PAGE)); }
ROUTINE(create_show_arrow_right) { set_arrow(make_object(picture(CreatePicture::arrow_side), 214, 143, 400, MIRROR_X, CreateId::PAGE)); }
ROUTINE(create_show_arrow_up) { set_arrow(make_object(picture(CreatePicture::arrow_down), 115, 161, 400, MIRROR_Y, CreateId::PAGE)); }
ROUTINE(create_show_arrow_down) { set_arrow(make_object(picture(CreatePicture::arrow_down), 115, 172, 400, SCREEN_FIXED_FLAGS, CreateId::PAGE)); }

ROUTINE(create_show_question_box) {
    R[15] = make_object(picture(CreatePicture::question_upper), 120, 114, 30, SCREEN_FIXED_FLAGS, CreateId::PAGE);
    R[13] = make_object(picture(CreatePicture::question_lower), 120, 173, 30, SCREEN_FIXED_FLAGS, CreateId::PAGE);
}

// --- Printing -------------------------------------------------------------------------

void create_print_heading(u32 entry) {
    create_delete_prompt_text();
    const Heading& h = mem_cref<Heading>(headings.addr() + sizeof(Heading) * entry);
    load_style(h.title_style);
    text_state.glyph_id = CreateId::PAGE;
    print_text(h.title, Justify::centre);
    if (h.help_style == 0xFFFFFFFF) return;
    load_style(h.help_style);
    text_state.glyph_id = CreateId::HELP;
    text_state.line_step = 10;
    print_text(h.help, Justify::centre);
}

ROUTINE(create_print_step_heading) { create_print_heading(static_cast<u32>(create_step)); }

ROUTINE(create_print_step_prompt) {
    create_delete_prompt_text();
    const Prompt& p = mem_cref<Prompt>(prompts.addr() + sizeof(Prompt) * static_cast<u32>(create_step & 7));
    load_style(p.style);
    text_state.glyph_id = CreateId::PROMPT;
    text_state.line_step = 10;
    print_text(p.text, Justify::centre);
}

ROUTINE(create_print_privilege_hint) {
    print_styled("CreatePrivilegeHintStyle", create_total_points >= 60 ? "CreateHintSevenText" : "CreateHintSixText",
                 CreateId::HINT);
}

ROUTINE(create_print_height_weight) {
    const u32 kept25 = R[25];
    delete_id(CreateId::HEIGHT_WEIGHT);
    const Height& h = mem_cref<Height>(heights.addr() + sizeof(Height) * static_cast<u32>(create_height_class));
    load_style(table_addr("CreateHeightStyle"));
    text_state.glyph_id = CreateId::HEIGHT_WEIGHT;
    print_text(h.text, Justify::centre);
    load_style(table_addr("CreateWeightStyle"));
    // Set a second time because another style has been loaded since; both lines must carry this ID
    // for the delete above to catch them.
    text_state.glyph_id = CreateId::HEIGHT_WEIGHT;
    compose("");
    // The weight is the base of the height class plus the step of the weight class: a base of 180
    // and a step of 15 would print 195. The unit text follows it through R[5].
    append_number(h.base_weight + mem_s16(weight_steps.addr() + 2 * static_cast<u32>(create_weight_class)), 999);
    R[5] = table_addr("CreatePoundsText");
    text_append_string();
    print_composed(Justify::centre);
    R[25] = kept25;
}

ROUTINE(create_print_change_name_question) {
    print_styled("CreateQuestionStyle", "CreateChangeQuestionText", CreateId::PAGE);
}
ROUTINE(create_print_exit_question) { print_styled("CreateQuestionStyle", "CreateExitQuestionText", CreateId::PAGE); }

void create_print_record_lookup(bool found) {
    const u32 id = create_entry_state().entry_id;
    print_styled("CreateLookupStyle", found ? "CreateFoundText" : "CreateNotFoundText", id);
    text_state.palette = palette_entry(PLAIN_PALETTE);
    text_state.x_origin = 185;
    // The second text keeps the style just loaded and changes its palette, origin and spacing.
    // cursor_y moves relative to where the first text left it, so the order of the two prints
    // matters.
    text_state.cursor_y += 15;
    text_state.line_step = 10;
    print_text(table_addr(found ? "CreateFoundMoreText" : "CreateNotFoundMoreText"), Justify::centre);
}

// --- Removing -------------------------------------------------------------------------

ROUTINE(create_clear_step) {
    for (u32 id : {CreateId::HELP, CreateId::HINT, CreateId::PAGE}) delete_id(id);
    create_arrow_object = 0;  // it was one of them
}
ROUTINE(create_delete_prompt_text) { delete_id(CreateId::PROMPT); }
ROUTINE(create_delete_name_text) { delete_id(CreateId::NAME); }
ROUTINE(create_delete_uniform_list) { delete_id(CreateId::UNIFORMS); }
ROUTINE(create_delete_nickname_list) { delete_id(CreateId::NICKNAMES); }
// obj_delete takes its object in R[0], so the caller's R[0] is saved and put back. A zero handle
// means no arrow, which makes a second call do nothing.
ROUTINE(create_remove_arrow) {
    const u32 kept0 = R[0];
    if (create_arrow_object) {
        R[0] = create_arrow_object;
        obj_delete();
    }
    create_arrow_object = 0;
    R[0] = kept0;
}
ROUTINE(create_forget_arrow) { create_arrow_object = 0; }
// The process killed here is not the blinker, which has its own ID; that one runs on and picks up
// the counter when it is printed again.
ROUTINE(create_delete_counter_text) {
    kill_processes(COUNTER_PROCESS_ID);
    delete_id(CreateId::COUNTER);
}

// --- Blinking texts -------------------------------------------------------------------

// r25 = the ID whose texts blink.
STRETCH(text_blink_process) {
    const Addr a = palette_entry(BLINK_A) + 2, b = palette_entry(BLINK_B) + 2;
    // The whole object list is walked on every pass, so texts printed under this ID after the
    // start blink too.
    for (Addr o = object_list; o; o = obj_record(o).link) {
        ObjectRecord& r = obj_record(o);
        if (r.id != R[25]) continue;
        // Objects in neither palette stay as they are. The else keeps one just switched to b from
        // being switched straight back.
        if (r.palette == a) r.palette = b;
        else if (r.palette == b) r.palette = a;
    }
    return proc_sleep(9, text_blink_process);
}
// The ID reaches the new process through R[25], so the register is set just for the spawn and the
// caller's value is then restored.
void text_blink_start(u32 id) {
    const u32 kept25 = R[25];
    R[25] = id;
    proc_spawn(BLINK_ID, text_blink_process);
    R[25] = kept25;
}
ROUTINE(text_blink_stop) { kill_processes(BLINK_ID); }

// --- The closing page and the notice --------------------------------------------------

STRETCH(create_finish_done) {
    create_clear_step();
    return proc_return();
}
// r25 = ticks left to wait for a held button.
STRETCH(create_finish_wait) {
    R[0] = human_mask;
    // input_held_buttons takes the player number in R[0] and returns the buttons there, so R[0] is
    // loaded anew for each human player. A button held by any one of them ends the wait.
    for (int p = 0; p < 4; ++p) {
        if (!(human_mask & (1u << p))) continue;
        R[0] = static_cast<u32>(p);
        input_held_buttons();
        if (R[0]) return jump(create_finish_done);
    }
    // With 240 set in create_finish_hold, the last pass comes 239 ticks after the first, so with
    // the 70 ticks before it the page closes by itself after 309.
    if (--R[25] == 0) return jump(create_finish_done);
    return proc_sleep(1, create_finish_wait);
}
STRETCH(create_finish_hold) {
    R[25] = 240;
    return jump(create_finish_wait);
}
STRETCH(create_finish_page) {
    if (countdown_minutes == 0 && countdown_seconds == 0) print_styled("CreateExpiredStyle", "CreateExpiredText", TEXT_GLYPH_ID);
    // Without a name nothing was stored: no saved line, and no word of
    // playing the character later.
    if (create_record_storable()) {
        print_styled("CreateSavedStyle", "CreateSavedText", TEXT_GLYPH_ID);
        print_styled("CreateClosingStyle", "CreateClosingText", TEXT_GLYPH_ID, 11);
    }
    return proc_sleep(70, create_finish_hold);
}

// r25 = two-tick steps left.
STRETCH(create_notice_wait) {
    // A held button returns without counting down. Otherwise 360 steps of two ticks, the first
    // slept in create_notice_hold, make 720, and with the 70 before them the notice lasts 790
    // ticks at most.
    if (create_held_buttons() != 0 || --R[25] == 0) return proc_return();
    return proc_sleep(2, create_notice_wait);
}
STRETCH(create_notice_hold) {
    R[25] = 360;
    return proc_sleep(2, create_notice_wait);
}
STRETCH(create_name_changed_notice) {
    print_styled("CreateNoticeTitleStyle", "CreateNoticeTitleText", CreateId::PAGE);
    print_styled("CreateNoticeStyle", "CreateNoticeText", CreateId::PAGE, 11);
    return proc_sleep(70, create_notice_hold);
}
