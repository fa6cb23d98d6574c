// The name and PIN of player creation: the first entry, which finds the
// person's record or opens a new one and starts the preview; the change of
// name and PIN (step 6); save and exit (step 7); and the two-answer
// question both ask first. The letter grid, keypad and cursor are the name
// entry's, run here for one player in the main process's NameEntryState.
#include <cstring>

#include "content/table_image.h"
#include "frontend/attract/wipes.h"
#include "frontend/create/create_state.h"
#include "frontend/records/record_store.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName confirm_move_sounds("CreateConfirmMoveSoundList");
const TableName confirm_sounds("CreateConfirmSoundList");

constexpr s32 CONFIRM_TICKS = 265;
constexpr s32 ROW_CENTRE = 185;
constexpr u32 REFUSAL_SOUND = 442;

// The name and PIN a change started from: a change that times out or is
// refused gives them back.
u8 (&kept_name_pin)[10] = game_var<u8[10]>("create_kept_name_pin");

void keep_name_pin() {
    const PlayerRecord& r = create_record();
    std::memcpy(kept_name_pin, r.name, 6);
    std::memcpy(kept_name_pin + 6, r.pin, 4);
}
void restore_name_pin() {
    PlayerRecord& r = create_record();
    std::memcpy(r.name, kept_name_pin, 6);
    std::memcpy(r.pin, kept_name_pin + 6, 4);
}

// Another stored record with the new name and PIN: the change would make
// the two one.
bool name_pin_taken() {
    const Addr slot = record_find_slot(in_game_record(0));
    return slot != 0 && slot != create_record_slot;
}

void sound_of(const TableName& list, int p) { play_sound_record(mem_u32(list.addr() + 4 * static_cast<u32>(p & 3))); }

}  // namespace

// Also called by the screen's end, which may see the time run out first.
void create_drop_unfinished_rename() {
    if (create_renaming) restore_name_pin();
}

// --- The entry ------------------------------------------------------------------------

STRETCH(create_entry_finish) {
    create_renaming = 0;
    create_clear_step();
    create_entry_state().record_field = in_game_record(0);
    return proc_return();
}

STRETCH(create_renamed) { return jump(create_entry_finish); }

// r25 = two-tick steps left.
STRETCH(create_lookup_wait) {
    if (create_held_buttons() == 0 && --R[25] != 0) return proc_sleep(2, create_lookup_wait);
    play_sound_call(189);
    delete_id(CreateId::ENTRY);
    return jump(create_entry_finish);
}
STRETCH(create_lookup_hold) {
    R[25] = 120;
    return proc_sleep(2, create_lookup_wait);
}

ROUTINE(create_record_lookup) {
    NameEntryState& st = create_entry_state();
    st.record_field = in_game_record(0);
    record_attach();
    const Addr slot = R[25];
    create_clear_step();
    R[9] = in_game_record(0);
    if (slot) {
        create_record_slot = slot;
        create_load_work();
        create_print_record_lookup(true);
    } else {
        create_new_record();
        record_pick_slot();
        create_record_slot = R[25];
        create_print_record_lookup(false);
    }
    proc_spawn(0, "create_preview_process"_stretch);
    create_show_summary();
}

STRETCH(create_entry_complete) {
    NameEntryState& st = create_entry_state();
    if (st.cursor_object) {
        R[0] = st.cursor_object;
        obj_delete();
        st.cursor_object = 0;
    }
    delete_id(CreateId::ENTRY);
    create_delete_prompt_text();
    call_routine("entry_hide_name_row"_routine);
    if (create_renaming && name_pin_taken()) {
        play_sound_call(REFUSAL_SOUND);
        restore_name_pin();
        return jump(create_entry_finish);
    }
    if (create_renaming) {
        create_delete_name_text();
        create_print_record_name();
        create_clear_step();
        return call(create_name_changed_notice, create_renamed);
    }
    create_record_lookup();
    return proc_sleep(70, create_lookup_hold);
}

Flow create_entry_loop();
STRETCH(create_entry_pressed) {
    if (create_entry_state().stage == 2) return jump(create_entry_complete);
    return jump(create_entry_loop);
}
// r26 = the stick repeat counter.
STRETCH(create_entry_tick) {
    if (!create_player_active) {
        create_drop_unfinished_rename();
        return jump(create_entry_finish);
    }
    NameEntryState& st = create_entry_state();
    st.tick_count += 1;
    call_routine("entry_store_char"_routine);
    call_routine("entry_show_current_char"_routine);
    if (create_pressed_buttons() != 0) return call_ref("entry_press_button"_stretch, ref_of(create_entry_pressed));
    if (const u32 s = create_pressed_stick()) {
        R[0] = s;
        call_routine("entry_move_cursor"_routine);
        call_routine("entry_place_cursor"_routine);
        R[26] = ENTRY_FIRST_REPEAT;
    } else {
        call_routine("entry_place_cursor"_routine);
        if (--R[26] == 0) {
            R[0] = create_held_stick();
            call_routine("entry_move_cursor"_routine);
            call_routine("entry_place_cursor"_routine);
            R[26] = ENTRY_NEXT_REPEAT;
        }
    }
    return jump(create_entry_loop);
}
STRETCH(create_entry_loop) { return proc_sleep(1, create_entry_tick); }

STRETCH(create_entry_begin) {
    R[26] = ENTRY_FIRST_REPEAT;
    return jump(create_entry_loop);
}

STRETCH(create_entry_start) {
    NameEntryState& st = create_entry_state();
    // The record field is the name, the PIN follows it.
    st.record_field = in_game_record(0) + static_cast<u32>(offsetof(PlayerRecord, name));
    if (create_renaming) keep_name_pin();
    PlayerRecord& r = create_record();
    std::memset(r.name, 0, sizeof r.name);
    std::memset(r.pin, 0, sizeof r.pin);
    st.label_x = st.centre_x = ROW_CENTRE;
    create_show_panel_bar(1);
    st.tick_count = 0;
    st.entry_id = CreateId::ENTRY;
    st.cursor_object = make_object(create_picture(CreatePicture::cursor), 250, 80, 7, 0xA00C, CreateId::ENTRY_ROWS);
    R[7] = CreateId::ENTRY_ROWS;
    call_routine("entry_create_name_row"_routine);
    R[7] = CreateId::ENTRY_ROWS;
    call_routine("entry_create_pin_row"_routine);
    st.position = 0;
    st.grid_list = table_addr("CreateEntryGridPair");
    st.stage = 0;
    call_routine("entry_build_grid"_routine);
    call_routine("entry_place_cursor"_routine);
    // The first entry's wipe reveals the whole screen; typing starts after it.
    if (!create_renaming) return run_wipe("StandardOpenWipeList", WIPE_OPEN, create_entry_begin);
    return jump(create_entry_begin);
}

STRETCH(create_change_answered) {
    if (R[26] != 0) return jump(create_entry_finish);
    create_print_heading(6);
    return jump(create_entry_start);
}

STRETCH(create_name_pin_entry) {
    if (create_renaming) {
        create_print_change_name_question();
        R[25] = 4;
        return call(create_confirm, create_change_answered);
    }
    create_print_heading(8);
    create_record().games = -1;
    return jump(create_entry_start);
}

// --- Steps 6 and 7 --------------------------------------------------------------------

STRETCH(create_step_name_pin) {
    create_renaming = 1;
    R[25] = static_cast<u32>(create_player_number());
    return call(create_name_pin_entry, create_entry_finish);
}

STRETCH(create_exit_answered) {
    if (R[26] == 0) {
        R[0] = CREATE_COUNTDOWN_ID;
        R[1] = 0xFFFF;
        proc_kill_masked();
        create_player_active = 0;
    } else {
        create_clear_step();
    }
    return proc_return();
}
STRETCH(create_step_exit) {
    create_print_exit_question();
    R[25] = 4;
    return call(create_confirm, create_exit_answered);
}

// --- The two-answer question ----------------------------------------------------------

STRETCH(create_confirm_end) {
    const u32 answer = R[26];
    R[13] = ps_pop();
    R[15] = ps_pop();
    R[25] = ps_pop();
    R[26] = answer;
    return proc_return();
}
STRETCH(create_confirm_flashed) {
    countdown_resume();
    create_clear_step();
    return jump(create_confirm_end);
}
STRETCH(create_confirm_taken) {
    sound_of(confirm_sounds, create_player_number());
    countdown_pause();
    return call(confirm_flash_choice, create_confirm_flashed);
}
// r29 is not kept over a sleep: the time left lives on the process stack.
STRETCH(create_confirm_tick) {
    if (game_phase == CREATE_PHASE && !create_player_active) {
        ps_pop();
        R[26] = 1;
        return jump(create_confirm_end);
    }
    const u32 left = ps_pop() - 1;
    if (left == 0) {
        R[26] = 1;
        confirm_reset_buttons();
        return jump(create_confirm_taken);
    }
    confirm_blink_choice();
    const u32 s = create_pressed_stick();
    if ((s == 1 && R[26] == 1) || (s == 2 && R[26] == 0)) {
        R[26] = s == 1 ? 0 : 1;
        confirm_reset_buttons();
        sound_of(confirm_move_sounds, create_player_number());
    }
    if (create_one_button()) return jump(create_confirm_taken);
    ps_push(left);
    return proc_sleep(1, create_confirm_tick);
}
STRETCH(create_confirm) {
    ps_push(R[25]);
    ps_push(R[15]);
    ps_push(R[13]);
    create_show_question_box();
    R[26] = 1;
    ps_push(CONFIRM_TICKS);
    return proc_sleep(1, create_confirm_tick);
}
