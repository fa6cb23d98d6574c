// The create-player screen: the frame the pre-game flow enters, the main
// process with its eight-step menu, the 4:00 countdown and the preview
// model dribbling a ball. At the end the edited record is stored in the
// slot the record lookup chose and the records are saved at once.
#include <algorithm>

#include "content/image_headers.h"
#include "content/roster_records.h"
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/attract/wipes.h"
#include "frontend/create/create_state.h"
#include "frontend/records/rankings.h"
#include "frontend/records/record_store.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/players/placement.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/dynimg.h"
#include "shell/input.h"
#include "shell/records_file.h"

// Each array is indexed by menu step and holds object addresses, or 0 where no object could be
// made; the colouring code tests for that.
u32 (&create_menu_frame_objects)[8][2] = game_var<u32[8][2]>("create_menu_frame_objects");
u32 (&create_menu_label_objects)[8] = game_var<u32[8]>("create_menu_label_objects");
u32 (&create_menu_word_objects)[8] = game_var<u32[8]>("create_menu_word_objects");

namespace {

#pragma pack(push, 1)
struct CreateMenuItem {
    s32 x, y;  // 16.16
    u32 left_frame, right_frame, label_bar;
    s32 word_y;
    u32 word;
};
// The list is played one entry per tick and ends at an entry whose frame is 0. head_step is in
// whole pixels.
struct DribbleEntry {
    u32 frame;  // PlayerFrameHeader
    s16 head_step;
};
#pragma pack(pop)
static_assert(sizeof(CreateMenuItem) == 28 && sizeof(DribbleEntry) == 6);

const TableName menu_items("CreateMenuItemList");
// Seven pairs of palette addresses, one pair per flash step: the frame's palette, then the
// label's.
const TableName menu_flash("CreateMenuFlashList");
const TableName step_handlers("CreateStepHandlerList");
const TableName dribble("PreviewDribbleList");
// Images 0 to 9 are the digits and image 10 is the colon.
const TableName create_digits("CreateDigitList");

constexpr u32 MENU_LABEL_PALETTE = 497, MENU_LABEL_LIT = 496, MENU_FRAME_PALETTE = 509, MENU_FRAME_LIT = 508;
// FLOOR_Y is a screen line. GRAVITY is 16.16 and is added to the ball's velocity every tick:
// 0x2600 is about 0.15 pixels.
constexpr s32 PREVIEW_DEPTH = 1384, BALL_DEPTH = 1389, FLOOR_Y = 165, GRAVITY = 0x2600;
constexpr u32 MODEL = 0x8042, BALL_UNSCALED = 0x1000;

const CreateMenuItem& item(int i) { return mem_cref<CreateMenuItem>(menu_items.addr() + sizeof(CreateMenuItem) * static_cast<u32>(i)); }

void delete_ids(std::initializer_list<u32> ids) {
    for (u32 id : ids) delete_id(id);
}

// --- The clock ------------------------------------------------------------------------

u32 (&clock_objects)[4] = game_var<u32[4]>("create_clock_objects");  // minutes, colon, tens, units

Addr digit(s32 d) { return create_list_image(create_digits.name(), d); }

void show_seconds() {
    // 47 seconds shows 4 and 7. The value must be 0 to 59 here, which is why countdown_step
    // handles the borrow before calling this.
    set_image(clock_objects[2], digit(countdown_seconds / 10), SCREEN_FIXED_FLAGS);
    set_image(clock_objects[3], digit(countdown_seconds % 10), SCREEN_FIXED_FLAGS);
}

// The countdown values must be set first: the minutes digit is taken from them here, while tens
// and units start as 0 and are corrected by show_seconds.
void create_show_clock() {
    make_object(create_picture(CreatePicture::clock_frame), 293, 9, 1400, SCREEN_FIXED_FLAGS, CreateId::CLOCK);
    clock_objects[0] = make_object(digit(countdown_minutes), 311, 7, 1600, SCREEN_FIXED_FLAGS, CreateId::CLOCK);
    clock_objects[1] = make_object(digit(10), 324, 7, 1600, SCREEN_FIXED_FLAGS, CreateId::CLOCK);
    clock_objects[2] = make_object(digit(0), 338, 7, 1600, SCREEN_FIXED_FLAGS, CreateId::CLOCK);
    clock_objects[3] = make_object(digit(0), 356, 7, 1600, SCREEN_FIXED_FLAGS, CreateId::CLOCK);
    show_seconds();
}

}  // namespace

ROUTINE(countdown_pause) { countdown_paused = 1; }
ROUTINE(countdown_resume) { countdown_paused = 0; }

Flow countdown_step();
// r25 = ticks left of this value; only unpaused ticks count.
STRETCH(countdown_wait) {
    // While paused, the test stops before the decrement, so the process keeps waking but the value
    // on show keeps the ticks it had left.
    if (!countdown_paused && --R[25] == 0) return jump(countdown_step);
    return proc_sleep(1, countdown_wait);
}
STRETCH(countdown_loop) {
    // From 0:20 down to 0:00 each value sounds and stays 98 ticks instead of 53, so the last 21
    // values run slower than the rest.
    if (countdown_minutes == 0 && countdown_seconds <= 20) {
        play_sound_call(118);
        R[25] = 98;
    } else {
        R[25] = 53;
    }
    return proc_sleep(1, countdown_wait);
}
STRETCH(countdown_step) {
    if (--countdown_seconds >= 0) {
        show_seconds();
        return jump(countdown_loop);
    }
    // Reached when the seconds have run below 0. From 3:00 the minutes become 2 and the seconds
    // 59; from 0:00 the minutes go below 0 and time is up.
    if (--countdown_minutes < 0) {
        countdown_minutes = countdown_seconds = 0;
        delete_id(CreateId::CLOCK);
        // This flag is how the rest of the screen learns that time is up: the menu, the name entry
        // and create_screen_wait each test it and wind down by themselves.
        create_player_active = 0;
        return proc_kill_self();
    }
    set_image(clock_objects[0], digit(countdown_minutes), SCREEN_FIXED_FLAGS);
    // Below one minute the leading 0 is hidden, leaving the colon and the seconds.
    if (countdown_minutes == 0) hide(clock_objects[0]);
    countdown_seconds = 59;
    show_seconds();
    return jump(countdown_loop);
}
// Runs under CREATE_COUNTDOWN_ID, by which the exit step kills it. 4:00 stands for 70 ticks more
// than a normal value before counting begins.
STRETCH(countdown_process) {
    countdown_minutes = 4;
    countdown_seconds = 0;
    create_show_clock();
    return proc_sleep(70, countdown_loop);
}

// --- The preview model ----------------------------------------------------------------

Flow create_preview_bounce();
// r25 = the next PreviewDribbleList entry.
STRETCH(create_preview_frame) {
    // One tick of the dribble: the body takes the next picture, the head is attached to it again,
    // and the ball falls or bounces. At the list's end create_preview_bounce puts the ball back at
    // the hand and starts the list over.
    const DribbleEntry& e = mem_cref<DribbleEntry>(R[25]);
    if (e.frame == 0) return jump(create_preview_bounce);
    R[25] += sizeof(DribbleEntry);
    ObjectRecord& body = obj_record(preview_body_object);
    const auto& h = mem_cref<ImageHeaderNoPalette>(e.frame);
    // The picture is swapped by writing pixels and size directly, leaving the object's other
    // fields alone. Size packs width low and height high: 40 by 90 is 0x005A0028.
    body.pixels = h.pixels;
    body.size = static_cast<u32>(h.width) | static_cast<u32>(h.height) << 16;
    R[13] = preview_body_object;
    R[9] = preview_head_object;
    attach_head_object();
    obj_record(preview_head_object).x += fx_make(e.head_step);
    ObjectRecord& ball = obj_record(preview_ball_object);
    const s32 anchor_y = mem_cref<ImageHeaderNoPalette>(ball.image).anchor_y;
    // The ball's anchor line is tested against the floor, not its y. On contact the ball is put
    // back exactly on the floor, so it does not sink from bounce to bounce.
    if (fx_int(ball.y) + anchor_y >= FLOOR_Y) {
        play_sound_call(55);
        ball.y = fx_make(FLOOR_Y - anchor_y);
        const s32 v = ball.y_velocity;
        // The ball turns upward with three quarters of its speed: falling at 4.0, -v is -4.0, a
        // quarter of that is -1.0, and the result is -3.0. Gravity is added in the same tick.
        ball.y_velocity = -v - ((-v) >> 2);
    }
    ball.y_velocity += GRAVITY;
    return proc_sleep(1, create_preview_frame);
}
STRETCH(create_preview_bounce) {
    R[13] = preview_body_object;
    scaled_ball_point();
    ObjectRecord& body = obj_record(preview_body_object);
    ObjectRecord& ball = obj_record(preview_ball_object);
    // scaled_ball_point leaves the ball's offset from the body in r0 and r1; the ball is then set
    // 6 pixels further left.
    ball.x = body.x + static_cast<s32>(R[0]) - fx_make(6);
    ball.y = body.y + static_cast<s32>(R[1]);
    // Picks the scale row for the body's z, 16 units to a row, with nearer values held at row 0. A
    // z of 1054 gives row 10, so the word at byte 86 is read. The speed grows with that scale, and
    // being positive it sends the ball down.
    const s32 row = std::max((fx_int(body.z) - 894) / 16, 0);
    ball.y_velocity = 72 * mem_u16(body.scale_table + 8 * static_cast<u32>(row) + 6);
    R[25] = dribble.addr();
    return proc_sleep(1, create_preview_frame);
}
// Spawned by the record lookup. It builds body, head and ball, then hands over to the bounce loop,
// which uses all three objects without testing them for 0.
STRETCH(create_preview_process) {
    const Addr frame = table_record("PlayerFrameTable", 1035);
    preview_body_object = make_object(frame, 330, 162, PREVIEW_DEPTH, MODEL, CreateId::PREVIEW);
    preview_head_object = make_object(head_view(create_stored_head()), 346, 70, PREVIEW_DEPTH, MODEL, CreateId::PREVIEW,
                                      player_palette_blocks + 2);
    create_preview_palette();
    if (preview_head_object) obj_record(preview_head_object).palette = player_palette_blocks + 2;
    R[0] = static_cast<u32>(fx_make(300));
    R[1] = static_cast<u32>(fx_make(116));
    R[2] = table_record("BallImageTable", 1);
    R[3] = BALL_DEPTH;
    R[5] = MODEL | BALL_UNSCALED;
    R[7] = CreateId::PREVIEW;
    R[9] = R[11] = 0;
    R[13] = 0;  // stays 0 when no object is free
    obj_create_screen();
    preview_ball_object = R[13];
    if (!preview_body_object || !preview_head_object || !preview_ball_object) {
        // No preview without all three of its objects. The summary panel
        // shares their ID, so only the ones made here go.
        for (const Addr o : {preview_body_object, preview_head_object, preview_ball_object}) delete_object(o);
        // The addresses are shared, and create_screen_done tests the ball's before writing to it,
        // so they must not keep pointing at deleted objects.
        preview_body_object = preview_head_object = preview_ball_object = 0;
        return proc_kill_self();
    }
    create_apply_body_scale();
    R[13] = preview_body_object;
    R[9] = preview_head_object;
    attach_head_object();
    return proc_sleep(1, create_preview_bounce);
}

// --- The menu -------------------------------------------------------------------------

ROUTINE(create_show_menu) {
    // The four pieces of an item share x, but the word has its own y. Depths rise from the frames
    // at 7 through the label bar at 10 to the word at 15.
    for (int i = 0; i < 8; ++i) {
        const CreateMenuItem& m = item(i);
        const s32 x = fx_int(m.x), y = fx_int(m.y);
        create_menu_frame_objects[i][0] = make_object(m.left_frame, x, y, 7, SCREEN_FIXED_FLAGS, CreateId::MENU);
        create_menu_frame_objects[i][1] = make_object(m.right_frame, x, y, 7, SCREEN_FIXED_FLAGS, CreateId::MENU);
        create_menu_label_objects[i] = make_object(m.label_bar, x, y, 10, SCREEN_FIXED_FLAGS, CreateId::MENU, palette_entry(MENU_LABEL_PALETTE));
        create_menu_word_objects[i] = make_object(m.word, x, fx_int(m.word_y), 15, SCREEN_FIXED_FLAGS, CreateId::MENU);
    }
}

ROUTINE(create_highlight_menu_labels) {
    // All eight labels are coloured each time, so the step just left goes back to the plain
    // palette without anyone remembering which it was.
    for (int i = 0; i < 8; ++i)
        if (const Addr o = create_menu_label_objects[i]) obj_record(o).palette = palette_entry(i == create_step ? MENU_LABEL_LIT : MENU_LABEL_PALETTE) + 2;
}

ROUTINE(create_highlight_menu_frames) {
    for (int i = 0; i < 8; ++i)
        for (u32 o : create_menu_frame_objects[i])
            if (o) obj_record(o).palette = palette_entry(i == create_step ? MENU_FRAME_LIT : MENU_FRAME_PALETTE) + 2;
}

namespace {
// Must follow each change of create_step made by the menu, since the lit item is worked out from
// it here.
void colour_menu() {
    create_highlight_menu_labels();
    create_highlight_menu_frames();
}
}  // namespace

// r25 = flash step 0-6.
STRETCH(create_menu_flash_step) {
    // Each step takes an 8-byte pair from the list. Steps 0 to 6 are 2 ticks apart, so the flash
    // spans 12 ticks, and the last pair's colours stay on the item afterwards.
    const Addr pair = menu_flash.addr() + 8 * R[25];
    const int i = create_step & 7;
    for (u32 o : create_menu_frame_objects[i])
        if (o) obj_record(o).palette = mem_u32(pair) + 2;
    if (const Addr o = create_menu_label_objects[i]) obj_record(o).palette = mem_u32(pair + 4) + 2;
    if (++R[25] == 7) return proc_kill_self();
    return proc_sleep(2, create_menu_flash_step);
}
// A process of its own, so the flash plays on while the menu process is already inside the chosen
// step's handler.
STRETCH(create_menu_flash_process) {
    R[25] = 0;
    return jump(create_menu_flash_step);
}

Flow create_menu_loop();
// Step handlers return here. The exit step, or time running out inside a handler, has cleared
// create_player_active by then, and the menu process ends instead of putting its prompts back.
STRETCH(create_menu_back) {
    play_sound_call(189);
    if (!create_player_active) return proc_kill_self();
    create_print_heading(10);
    create_print_step_prompt();
    return proc_sleep(1, create_menu_loop);
}
STRETCH(create_menu_loop) {
    if (!create_player_active) return proc_kill_self();
    const s32 s = create_menu_repeat();
    if (s == 1 || s == 2) {
        // The step wraps both ways: adding 7 is one step back modulo 8 without going negative, so
        // 0 goes to 7, and 7 goes forward to 0.
        create_step = s == 1 ? (create_step + 7) % 8 : (create_step + 1) % 8;
        play_sound_call(s == 1 ? 95 : 97);
        colour_menu();
        create_print_step_prompt();
    }
    if (create_one_button()) {
        play_sound_call(188);
        proc_spawn(0, create_menu_flash_process);
        create_clear_step();
        create_delete_prompt_text();
        create_print_step_heading();
        // The handler is looked up by step and called as a sleeping subroutine, so this process
        // reads no menu input until it returns to create_menu_back.
        return call_ref(mem_u32(step_handlers.addr() + 4 * static_cast<u32>(create_step & 7)), ref_of(create_menu_back));
    }
    return proc_sleep(1, create_menu_loop);
}
STRETCH(create_menu_start) {
    // Time ran out during the first entry: the closing page is up.
    if (!create_player_active) return proc_kill_self();
    create_print_heading(10);
    create_print_step_prompt();
    colour_menu();
    return jump(create_menu_loop);
}
STRETCH(create_main_entered) { return proc_sleep(1, create_menu_start); }

STRETCH(create_main_process) {
    // The entry state lives in this process's own data. It is cleared first because the entry code
    // expects to start with no leftovers from an earlier use.
    NameEntryState& st = proc_data<NameEntryState>(R[28]);
    st = NameEntryState{};
    // Turns a mask with one player's bit into a player number: 1, 2 and 4 give 0, 1 and 2, and any
    // other value gives 3.
    st.player = human_mask == 1 ? 0 : human_mask == 2 ? 1 : human_mask == 4 ? 2 : 3;
    st.record_field = in_game_record(0);
    screen_layout = table_addr("CreatePlayerScreenLayout");
    screen_layout_build();
    call_routine("create_show_bottom_panel"_routine);
    play_sound_call(5);
    proc_spawn(0, "create_countdown_process"_stretch);
    // create_renaming at 0 makes the call below run as the first entry, which also opens the wipe.
    // Everything built here is therefore in place before the strips move away.
    create_step = create_last_stick = create_renaming = 0;
    create_show_menu();
    colour_menu();
    R[0] = 0;
    frontend_backdrop();
    create_print_title();
    create_show_panel_frame();
    create_show_side_panels();
    create_show_panel_backdrop();
    create_show_corner_animation();
    // The clock starts before the first entry, so time spent typing the name counts.
    proc_spawn(CREATE_COUNTDOWN_ID, countdown_process);
    R[25] = static_cast<u32>(st.player);
    return call(create_name_pin_entry, create_main_entered);
}

// --- The frame the pre-game flow enters -----------------------------------------------

STRETCH(create_screen_done) {
    play_sound_call(0);
    if (preview_ball_object) obj_record(preview_ball_object).y_velocity = 0;
    return proc_return();
}
STRETCH(create_screen_closing) { return call(create_finish_page, create_screen_done); }

// Holds the pre-game flow here while the other processes run the screen, until the countdown or
// the exit step clears the flag. An unfinished rename is undone before the store, so half-typed
// letters are not saved.
STRETCH(create_screen_wait) {
    if (create_player_active) return proc_sleep(1, create_screen_wait);
    create_drop_unfinished_rename();
    create_store_work();
    // Nothing is stored before a name and a slot are known: a time-out
    // during the first entry leaves the records as they were.
    if (create_record_storable()) {
        RecordsUpdate update;
        R[9] = in_game_record(0);
        R[25] = create_record_slot;
        record_store();
        // The commit follows record_store so that it covers the slot just written.
        update.commit();
    }
    create_clear_step();
    create_delete_prompt_text();
    create_forget_arrow();
    delete_ids({CreateId::PRIVILEGE_ROWS, CreateId::CHECKS, CreateId::UNIFORMS, CreateId::NICKNAMES});
    create_delete_counter_text();
    text_blink_stop();
    kill_processes(0x6D);
    delete_ids({CreateId::ENTRY, CreateId::ENTRY_ROWS});
    return proc_sleep(1, create_screen_closing);
}

// Runs under the closed strips: the old screen's objects and processes go first, and only then is
// the new main process spawned, so the clean-up cannot catch it.
STRETCH(create_screen_cleared) {
    R[0] = 0;
    R[1] = 0xFFFFFFFF;
    obj_delete_masked();
    R[0] = 0;
    R[1] = 0;
    proc_kill_masked();
    screen_layout_clear();
    rank_index_build();
    rank_sort_wins();
    // No slot is known until the record lookup sets one. The preview addresses are cleared as
    // well, since an early time-out can reach create_screen_done before any preview exists.
    create_record_slot = 0;
    preview_body_object = preview_head_object = preview_ball_object = 0;
    proc_spawn(0, create_main_process);
    return proc_sleep(1, create_screen_wait);
}
STRETCH(create_screen_heads) {
    // Old images are unloaded before the head pictures are loaded, one for each selectable head,
    // while the strips cover the screen.
    dynimg_unload_all();
    for (s32 h = 0; h < CREATE_HEADS; ++h) dynimg_load_header(head_view(h));
    return proc_sleep(1, create_screen_cleared);
}
STRETCH(create_screen_closed) { return proc_sleep(5, create_screen_heads); }

STRETCH(create_player_screen) {
    game_phase = CREATE_PHASE;
    // Set before anything is spawned, because the screen's processes end themselves when they find
    // it 0. The pause flag is cleared too, or one left set would keep the new clock from counting.
    create_player_active = 1;
    countdown_paused = 0;
    return run_wipe("BuyinCloseWipeList", WIPE_CLOSE, create_screen_closed);
}
