// The match-up screen's option codes: every person dials three digits with
// the three buttons, and at the end of the screen a code of the option
// table switches its option on (for all four players, when both sides have
// people, only if a person of each side asked). Beside them the code
// watchers: fixed input combinations that switch further options.
#include "content/table_image.h"
#include "frontend/flow/flow_state.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/data_files.h"
#include "shell/input.h"

namespace {

// One word per player, with a dialled digit in each of the three low nibbles: 0x123 stands for 1,
// 2, 3. apply_code compares the whole word with the table, so the bits above the third nibble must
// stay zero.
u32 (&option_code_words)[4] = game_var<u32[4]>("option_code_words");
// Each player's frame object, or 0 when none could be made. The entry process and the watchers'
// blink process both reach the frame through this array.
u32 (&option_code_frames)[4] = game_var<u32[4]>("option_code_frames");
// Set by its code; nothing in play reads it.
u32& powerup_no_effect = game_var<u32>("powerup_no_effect");

const TableName option_codes("OptionCodeTable");
const TableName sequences("CodeWatcherSequenceList");

constexpr u32 OPTION_CODES = 13;
constexpr s32 FRAME_X[4] = {10, 105, 203, 298};
// Each row of digits starts 8 to the right of its player's FRAME_X, so the two arrays have to move
// together.
constexpr s32 DIGIT_X[4] = {18, 113, 211, 306};
constexpr s32 DIGIT_STEP = 29, FRAME_Y = 224, DIGIT_Y = 227;
constexpr u32 DIGIT_ID = 0x806, FRAME_PALETTE = 541, FRAME_BLOCK = 1;
constexpr u32 ENTRY_SOUND = 175, REFUSED_SOUND = 442;
constexpr u32 CLOSING_SOUNDS[4] = {211, 214, 216, 217}, COMBINED_SOUNDS[4] = {134, 135, 136, 137};
constexpr u32 CONFIRM_SOUNDS[4] = {179, 180, 182, 184};
constexpr u32 WATCHER_ID = 0x162;

// Option bits 1-12 of the table, in order (bound at first use: the words
// are bound by name in other files).
u32* option_word(u32 k) {
    // The order is tied to the option table: entry k answers to mask 2u << k, so k = 0 goes with
    // bit 1 and k = 11 with bit 12. Swapping two entries would make codes switch the wrong
    // options. k is not range-checked, and both callers loop below 12.
    static u32* const words[12] = {&powerup_small_players,   &powerup_period_music, &powerup_fewer_goaltends,
                                   &powerup_no_effect,       &powerup_contact_bonus, &powerup_max_power,
                                   &powerup_icon_only,       &powerup_max_speed,     &powerup_no_highlight,
                                   &powerup_unlimited_turbo, &powerup_plain_push,    &powerup_last_mask};
    return words[k];
}

// The images of 1 to 9 are 1226 to 1234 and zero comes after them at 1235, hence the special case;
// 7 gives 1232.
u32 digit_image(u32 d) { return glob_image(d == 0 ? 1235 : 1225 + d); }

void show_digits(u32 p) {
    const u32 w = option_code_words[p];
    for (u32 k = 0; k < 3; ++k) {
        // The leftmost digit sits in the highest nibble: 0x470 is shifted by 8, 4 and 0 and shows
        // 4, 7, 0.
        const u32 d = (w >> (8 - 4 * k)) & 0xF;
        // All three digits carry the same per-player id, so code_entry_tick can remove the whole
        // row with one delete_id.
        make_object(digit_image(d), DIGIT_X[p] + DIGIT_STEP * static_cast<s32>(k), DIGIT_Y, 1000, CreationFlags::SCREEN, DIGIT_ID + p);
    }
}

// One nibble up or down, wrapping in 0-9.
void step_digit(u32 p, u32 shift, bool down) {
    u32 d = (option_code_words[p] >> shift) & 0xF;
    // A digit wraps without a carry into its neighbour: 0x190 stepped up at shift 4 becomes 0x100.
    d = down ? (d == 0 ? 9 : d - 1) : (d == 9 ? 0 : d + 1);
    option_code_words[p] = (option_code_words[p] & ~(0xFu << shift)) | d << shift;
}

Flow code_entry_tick();

// r26 = flash steps left (8: four times flash and normal).
STRETCH(code_entry_closed_step) {
    const u32 p = R[25] & 3;
    ObjectRecord& f = obj_record(option_code_frames[p]);
    // Counts 8 down to 1 take 3 ticks each, even ones flashing and odd ones normal. Both ways out,
    // the count reaching 0 or the entry ending early, leave the frame in normal palette mode.
    if (!powerup_entry_active || R[26] == 0) {
        f.draw_control = (f.draw_control & ~0xFu) | DrawControl::MODE_PALETTE;
        return proc_kill_self();
    }
    f.draw_control = (f.draw_control & ~0xFu) | (R[26] & 1 ? DrawControl::MODE_PALETTE : DrawControl::MODE_FLASH);
    R[26] -= 1;
    return proc_sleep(3, code_entry_closed_step);
}

STRETCH(code_entry_tick) {
    const u32 p = R[25] & 3;
    // Watcher 1 sets this bit. It is tested before the buttons, so a player who has closed his
    // entry can't change his digits any more.
    if (powerup_entry_closed & (1u << p)) {
        obj_record(option_code_frames[p]).spare = 0x101;
        R[26] = 8;
        return jump(code_entry_closed_step);
    }
    const u32 pressed = switch_pressed[p] & (SW_SHOOT | SW_PASS | SW_TURBO);
    if (pressed) {
        play_sound_call(ENTRY_SOUND + p);
        // The press picks the digit and the held stick picks the direction: up held counts down.
        // Turbo steps the left digit, shoot the middle one and pass the right one, and several
        // pressed in the same tick each step their own.
        const bool down = switch_held[p] & SW_UP;
        if (pressed & SW_SHOOT) step_digit(p, 4, down);
        if (pressed & SW_PASS) step_digit(p, 0, down);
        if (pressed & SW_TURBO) step_digit(p, 8, down);
        // show_digits only adds objects, so the old row has to go first or both would be on the
        // screen.
        delete_id(DIGIT_ID + p);
        show_digits(p);
        if (!powerup_entry_active) return proc_kill_self();
    }
    return proc_sleep(1, code_entry_tick);
}

STRETCH(code_entry_wait) {
    const u32 p = R[25] & 3;
    if (!powerup_entry_active) return proc_kill_self();
    // Keeps polling, so a person who joins while the entry is open still gets his digits. His word
    // is cleared at that moment and dialling starts from 000.
    if (!(human_mask & (1u << p))) return proc_sleep(2, code_entry_wait);
    option_code_words[p] = 0;
    // Image 1235 only serves to get an object made; its pixels and size are then replaced with
    // those of the background block.
    const Addr frame = make_object(glob_image(1235), FRAME_X[p], FRAME_Y, 100, CreationFlags::SCREEN, 0, palette_entry(FRAME_PALETTE));
    if (frame) {
        ObjectRecord& f = obj_record(frame);
        f.pixels = mem_u32(table_record("BackgroundBlockTable", FRAME_BLOCK) + 4);
        f.size = 93u | 26u << 16;
    }
    option_code_frames[p] = frame;
    show_digits(p);
    return proc_sleep(1, code_entry_tick);
}

void apply_code(u32 bit, u32 word) {
    // Without a person the player's word may be left over from earlier, so it must not count.
    if (!(human_mask & bit)) return;
    for (u32 i = 0; i < OPTION_CODES; ++i) {
        const Addr e = table_record(option_codes.name(), i);
        if (mem_u32(e) != word) continue;
        const u32 options = mem_u32(e + 4);
        // Bit 0 is not one of the twelve option words. A lone person is refused with a sound,
        // since human_mask then has a single bit; otherwise his bit is noted in tournament_mode.
        // The entry's other options are applied either way.
        if (options & 1) {
            if (human_mask == 1 || human_mask == 2 || human_mask == 4 || human_mask == 8) play_sound_call(REFUSED_SOUND);
            else tournament_mode |= bit;
        }
        for (u32 k = 0; k < 12; ++k)
            if (options & (2u << k)) *option_word(k) |= bit;
        return;
    }
}

}  // namespace

// r25 = player.
STRETCH(powerup_entry_process) { return proc_sleep(2, code_entry_wait); }

ROUTINE(powerup_codes_apply) {
    // All four codes must be gathered before the words are judged below, because a word may need
    // bits from both sides.
    for (u32 p = 0; p < 4; ++p) apply_code(1u << p, option_code_words[p]);
    const bool both_sides = (human_mask & 3) && (human_mask & 0xC);
    for (u32 k = 0; k < 12; ++k) {
        u32& w = *option_word(k);
        // With people on both sides, 0x1 has only the first side's request and goes to 0, while
        // 0x5 has one from each side and becomes 0xF. With people on one side, a single bit is
        // enough.
        const bool on = both_sides ? (w & 3) && (w & 0xC) : w != 0;
        w = on ? 0xF : 0;
    }
}

// --- The code watchers ---------------------------------------------------------------

namespace {

u32 (&code_input_events)[4] = game_var<u32[4]>("code_input_events");
u32 (&code_last_controls)[4] = game_var<u32[4]>("code_last_controls");

// r15 = player.
STRETCH(code_frame_blink_step) {
    const Addr frame = option_code_frames[R[15] & 3];
    if (!frame || R[26] == 0) {
        if (frame) obj_record(frame).draw_control = (obj_record(frame).draw_control & ~0xFu) | DrawControl::MODE_PALETTE;
        return proc_kill_self();
    }
    ObjectRecord& f = obj_record(frame);
    f.draw_control = (f.draw_control & ~0xFu) | (R[26] & 1 ? DrawControl::MODE_PALETTE : DrawControl::MODE_FLASH);
    R[26] -= 1;
    return proc_sleep(3, code_frame_blink_step);
}
STRETCH(code_frame_blink_process) {
    if (const Addr frame = option_code_frames[R[15] & 3]) obj_record(frame).spare = 0x101;
    // Four steps give two flashes, half as many as closing the entry does.
    R[26] = 4;
    return jump(code_frame_blink_step);
}

void set_big_head(u32 bit) {
    // A player has big or huge heads, not both, so setting one clears his bit in the other;
    // watcher 3 does the reverse.
    powerup_big_head |= bit;
    powerup_huge_head &= ~bit;
}

// The effect of watcher n (1-10) for player p; false: no blink.
bool watcher_fired(u32 n, u32 p) {
    const u32 bit = 1u << p;
    switch (n) {
    case 2: set_big_head(bit); break;
    case 3:
        powerup_huge_head |= bit;
        powerup_big_head &= ~bit;
        break;
    case 4:
        // Only one player can hold this option. Whoever completes it first keeps it, and a later
        // player gets the sound but no blink.
        if (powerup_shot_percent) return false;
        powerup_shot_percent = bit;
        break;
    case 5: powerup_hide_marker |= bit; break;
    case 6: powerup_straight_jump |= bit; break;
    case 7: no_catchup = 1; break;
    case 8: alt_ball = 1; break;
    case 9: rooftop_court = 1; break;
    case 10:
        alt_ball = rooftop_court = 1;
        if (!powerup_shot_percent) powerup_shot_percent = bit;
        set_big_head(bit);
        break;
    }
    return true;
}

// The watcher's state on its process stack: its number, the step and the
// window counter; r15 = player, r13 = his event word.
Addr sequence_of(u32 n) { return table_record(sequences.name(), n - 1); }

STRETCH(code_watcher_tick) {
    // Popped in the reverse order of the pushes below and in code_watcher_start; all three places
    // must agree.
    const u32 window = ps_pop(), step = ps_pop(), n = ps_pop();
    const u32 p = R[15] & 3;
    const Addr seq = sequence_of(n);
    const u32 length = mem_u8(seq);
    u32 s = step, w = window - 1;
    // The window only matters once a step has matched, so the starting 0 may wrap below zero
    // unnoticed. Expiry is handled before the event, which can therefore open a new attempt in the
    // same tick.
    if (s != 0 && static_cast<s32>(w) <= 0) s = 0;
    const u32 event = mem_u32(R[13]);
    if (event != 0) {
        if (n == 1) {
            // Watcher 1 has no sequence to follow: its byte is a mask, and an event sharing any
            // bit with it closes the entry.
            if (event & mem_u8(seq + 1)) {
                powerup_entry_closed |= 1u << p;
                play_sound_call(CLOSING_SOUNDS[p]);
                return proc_kill_self();
            }
        } else if (event == mem_u8(seq + 1 + s)) {
            // The clock starts at the first match. Set to 60, it drops to 0 on the 60th tick
            // after, so the remaining steps must arrive within 59 ticks, or 79 for watcher 10.
            if (s == 0) w = n == 10 ? 80 : 60;
            if (++s == length) {
                if (watcher_fired(n, p)) proc_spawn(0, code_frame_blink_process);
                play_sound_call(n == 10 ? COMBINED_SOUNDS[p] : CONFIRM_SOUNDS[p]);
                return proc_kill_self();
            }
        } else {
            // A wrong event drops all progress, and it is not tried as a first step itself. Ticks
            // without an event leave the progress alone.
            s = 0;
        }
    }
    ps_push(n);
    ps_push(s);
    ps_push(w);
    return proc_sleep(1, code_watcher_tick);
}

// r26 = the watcher's number 1-10.
STRETCH(code_watcher_start) {
    ps_push(R[26]);
    ps_push(0);
    ps_push(0);
    return proc_sleep(1, code_watcher_tick);
}

STRETCH(code_reader_tick) {
    call_routine("copy_player_controls"_routine);
    for (u32 p = 0; p < 4; ++p) {
        const u32 now = control_words[p] & 0xFF;
        // An event lasts one tick and holds the whole combination, not just the new button: going
        // from 0x01 to 0x03 gives 0x03, and holding it gives 0 from then on. Letting everything go
        // gives 0 too.
        code_input_events[p] = now != code_last_controls[p] ? now : 0;
        code_last_controls[p] = now;
    }
    return proc_sleep(1, code_reader_tick);
}

}  // namespace

STRETCH(code_watchers_start) {
    for (u32 p = 4; p-- > 0;) {
        // Only players who are human now get watchers; a later joiner gets none from this loop.
        if (!(human_mask & (1u << p))) continue;
        for (u32 n = 1; n <= 10; ++n) {
            R[15] = p;
            R[13] = addr_of(code_input_events[p]);
            R[26] = n;
            proc_spawn(WATCHER_ID, code_watcher_start);
        }
    }
    // The watchers don't read their event words before their first tick, so clearing after the
    // spawns is early enough. This process then goes on as the reader that feeds them.
    for (u32 p = 0; p < 4; ++p) code_input_events[p] = code_last_controls[p] = 0;
    return jump(code_reader_tick);
}
