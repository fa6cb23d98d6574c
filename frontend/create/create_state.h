// Player creation: the working values a person edits (one set, valid while
// create player runs), the stick repeat state the menu and steps share, and
// the routines the screen, the steps, the screen items and the name entry
// call in one another. The main process runs in NameEntryState data; its
// player field holds the creating player.
#pragma once
#include "content/table_image.h"
#include "frontend/widgets/name_entry_state.h"
#include "game/player_record.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

extern s32& create_player_active;
extern s32& countdown_minutes;
extern s32& countdown_seconds;
extern s32& countdown_paused;
extern s32& create_step;
extern s32& create_last_stick;
extern s32& create_repeat_count;
extern s32& create_fast_repeat;
extern s32& create_height_class;
extern s32& create_weight_class;
extern s32 (&create_ratings)[6];
extern s32& create_total_points;
extern s32& create_privileges;
extern s32& create_head_top;
extern s32& create_nickname_top;
extern s32& create_uniform_top;
extern s32& create_uniform_away;
extern u32& create_record_slot;
extern s32& create_renaming;
extern u32& preview_body_object;
extern u32& preview_head_object;
extern u32& preview_ball_object;

inline constexpr s32 CREATE_HEADS = 53, CREATE_NICKNAMES = 35, CREATE_UNIFORMS = 40;
inline constexpr s32 CREATE_PHASE = 9;
inline constexpr s32 CREATE_MAX_TOTAL_POINTS = 70;
inline constexpr u32 CREATE_PRIVILEGE_BITS = 0x7F;

// Object IDs of the screen.
namespace CreateId {
inline constexpr u32 CLOCK = 0x901, MENU = 0x902, PAGE = 0x903, PREVIEW = 0x904, HELP = 0x905;
inline constexpr u32 HEIGHT_WEIGHT = 0x907, PANEL = 0x908, CORNER = 0x90A, TITLE = 0x90E;
inline constexpr u32 PRIVILEGE_ROWS = 0x80A, NAME = 0x80B, NICKNAMES = 0x80E, COUNTER = 0x80F;
inline constexpr u32 UNIFORMS = 0x812, CHECKS = 0x911, HINT = 0x91D, PROMPT = 0x207B;
inline constexpr u32 ENTRY = 0x701, ENTRY_ROWS = 0x711;
}  // namespace CreateId
inline constexpr u32 CREATE_COUNTDOWN_ID = 0x156;  // the screen's countdown process

// A created head's pictures, one per view; view 5 is the one the screen shows.
inline const TableName head_table("CreatedHeadTable");
inline Addr head_view(s32 head) { return mem_u32(mem_u32(head_table.addr() + 4 * static_cast<u32>(head)) + 4 * 5); }

// Kills the processes of exactly that ID.
inline void kill_processes(u32 id) {
    R[0] = id;
    R[1] = 0xFFFF;
    proc_kill_masked();
}

// The main process's data and its creating player.
NameEntryState& create_entry_state();
int create_player_number();
PlayerRecord& create_record();  // in-game record 0, the one create player edits
// Whether create player stores its record at the end: it has a name and a slot.
bool create_record_storable();

// A Glob picture of the screen by its role in CreatePictureList.
enum class CreatePicture {
    side_piece, strip14, panel_bar, box131, piece12, box130, box47, box67, strip17, list_strip,
    list_bar, arrow_side, arrow_down, question_upper, question_lower, check_mark, summary_frame,
    clock_frame, cursor
};
Addr create_picture(CreatePicture p);
Addr create_list_image(const char* list, s32 k);  // entry k of a list of image pointers

// Held stick bits of the creating player through the repeat rules: the
// value that acts this tick (0 a release), or -1 when it does not act.
s32 create_menu_repeat();
s32 create_fast_repeat_step();
// Newly pressed buttons: exactly one of Shoot, Pass, Turbo.
bool create_one_button();
u32 create_pressed_stick();
u32 create_held_stick();
u32 create_pressed_buttons();
u32 create_held_buttons();

// Working values and the record.
void create_store_work();
void create_load_work();    // r9 = in-game record
void create_new_record();   // r9 = in-game record
void create_default_work();
void create_drop_unfinished_rename();  // a change of name and PIN cut off: the old ones back
void create_bound_record(PlayerRecord& r);  // created part into its ranges
s32 create_stored_head();
s32 create_stored_nickname();
s32 create_stored_uniform();

// The preview and the summary panel.
void create_apply_body_scale();
void create_apply_head_scale();
void create_preview_palette();
void create_show_summary();
void create_update_summary_bars();
void create_print_record_name();

// Screen items.
void create_print_title();
void create_show_panel_frame();
void create_show_side_panels();
void create_show_panel_backdrop();
void create_show_corner_animation();
void create_show_panel_bar(u32 layout);
void create_show_head_frame();
void create_show_list_frame();
void create_show_uniform_list();
void create_show_nickname_list();
void create_show_arrow_left();
void create_show_arrow_right();
void create_show_arrow_up();
void create_show_arrow_down();
void create_show_question_box();  // r15 upper, r13 lower
void create_print_heading(u32 entry);
void create_print_step_heading();
void create_print_step_prompt();
void create_print_privilege_hint();
void create_print_height_weight();
void create_print_change_name_question();
void create_print_exit_question();
void create_print_record_lookup(bool found);
void create_clear_step();
void create_delete_prompt_text();
void create_delete_name_text();
void create_delete_uniform_list();
void create_delete_nickname_list();
void create_remove_arrow();
void create_forget_arrow();
void create_delete_counter_text();
void text_blink_start(u32 id);
void text_blink_stop();
Flow create_finish_page();
Flow create_name_changed_notice();

// The menu.
void create_show_menu();
void create_highlight_menu_labels();
void create_highlight_menu_frames();

// The name and PIN.
Flow create_name_pin_entry();
Flow create_confirm();
void countdown_pause();
void countdown_resume();
