/*
 * Turns joysticks and keys into one switch word per player and answers game routines about them.
 * input_poll moves the held words to the previous ones, reads the devices through the control
 * records, and derives pressed and released bits from the difference. The routines take a player
 * number in R[0] where they need one and leave the answer there. Separately, a ring holds pushed
 * key codes, of which only the newest is taken.
 */
#include "shell/input.h"

#include "platform/vkeys.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/registers.h"

ControlRecord control_records[4];

s32 joystick_count = 0;
s32 joystick_present[kMaxJoysticks];
JoyCaps joystick_caps[kMaxJoysticks];

u32 (&switch_held)[4] = persistent_var<u32[4]>("switch_held");
u32 (&switch_previous)[4] = persistent_var<u32[4]>("switch_previous");
u32 (&switch_pressed)[4] = persistent_var<u32[4]>("switch_pressed");
u32 (&switch_released)[4] = persistent_var<u32[4]>("switch_released");
u32 (&switch_words)[4] = persistent_var<u32[4]>("switch_words");

u32& human_mask = game_var<u32>("human_mask");

s32 key_ring[KEY_RING_SIZE];
s32 key_ring_count = 0;
s32 key_ring_next = 0;

namespace {

constexpr u32 KEY_SWITCH[8] = {SW_UP, SW_DOWN, SW_LEFT, SW_RIGHT, SW_SHOOT, SW_PASS, SW_TURBO, SW_BUYIN};

// An axis position scaled to 0-256: below 80 is the low side, above 175 the
// high side. The arithmetic is unsigned 32-bit, wrap included. A device that
// reports an axis maximum of 0 cannot be scaled and counts as centred.
u32 axis_switches(u32 pos, u32 min, u32 max, u32 low, u32 high) {
    if (max == 0) return 0;
    u32 scaled = (pos - min) * 256u / max;
    if (scaled < 80) return low;
    if (scaled > 175) return high;
    return 0;
}

u32 joystick_switches(const ControlRecord& c) {
    JoyPosition pos;
    if (c.joystick < 0 || c.joystick >= kMaxJoysticks ||
        !platform().joystick_position(c.joystick, pos))
        return 0;
    const JoyCaps& caps = joystick_caps[c.joystick];
    u32 s = axis_switches(pos.y, caps.y_min, caps.y_max, SW_UP, SW_DOWN) |
            axis_switches(pos.x, caps.x_min, caps.x_max, SW_LEFT, SW_RIGHT);
    // One common bit is enough, so several buttons can share a switch; a mask of 0 never matches.
    if (c.shoot_mask & pos.buttons) s |= SW_SHOOT;
    if (c.pass_mask & pos.buttons) s |= SW_PASS;
    if (c.turbo_mask & pos.buttons) s |= SW_TURBO;
    if (c.buyin_mask & pos.buttons) s |= SW_BUYIN;
    return s;
}

u32 key_switches(const ControlRecord& c) {
    u32 s = 0;
    // Unassigned keys are -1 and are skipped. The order of KEY_SWITCH must match that of the
    // record's keys.
    for (int k = 0; k < 8; ++k)
        if (c.keys[k] > 0 && platform().key_down(c.keys[k])) s |= KEY_SWITCH[k];
    return s;
}

// Both directions of an axis held together count as neither, while the other axis is kept.
u32 cancel_opposites(u32 s) {
    if ((s & (SW_UP | SW_DOWN)) == (SW_UP | SW_DOWN)) s &= ~(SW_UP | SW_DOWN);
    if ((s & (SW_LEFT | SW_RIGHT)) == (SW_LEFT | SW_RIGHT)) s &= ~(SW_LEFT | SW_RIGHT);
    return s;
}

// Moves bits 4 to 6 down to 0 to 2, so 0x50 gives 5.
u32 buttons_of(u32 word) { return (word >> 4) & 7; }
u32 stick_of(u32 word) { return word & 0xF; }

// R[0] indexes the four-entry switch arrays, so it is checked before any use.
u32 player_arg() {
    if (R[0] > 3) fatalf("input query for player %u: there are four players, 0 to 3", R[0]);
    return R[0];
}

// The switch words of the players in the game, ORed.
u32 active_or(const u32 (&words)[4]) {
    // Bit p of human_mask admits player p: a mask of 5 combines players 0 and 2.
    u32 w = 0;
    for (int p = 0; p < 4; ++p)
        if (human_mask & (1u << p)) w |= words[p];
    return w;
}

// Sets the condition state along with R[0], from the same value.
void answer(u32 v) {
    R[0] = v;
    cond_set_value(v);
}

}  // namespace

void input_init() {
    input_detect_joysticks();
    for (int p = 0; p < 4; ++p) {
        // With nothing held on record, a switch already down at the first poll counts as newly
        // pressed.
        switch_pressed[p] = switch_released[p] = switch_held[p] = switch_previous[p] = 0;
    }
}

void input_detect_joysticks() {
    Platform& pf = platform();
    s32 n = pf.joystick_count();
    joystick_count = n < 0 ? 0 : (n > kMaxJoysticks ? kMaxJoysticks : n);
    // All entries are cleared first, so a joystick that has gone, or whose caps cannot be read, is
    // marked absent.
    for (int j = 0; j < kMaxJoysticks; ++j) {
        joystick_present[j] = 0;
        joystick_caps[j] = JoyCaps{};
    }
    for (int j = 0; j < joystick_count; ++j)
        if (pf.joystick_caps(j, joystick_caps[j])) joystick_present[j] = 1;

    // Comes after detection because the defaults read joystick_present. It also resets every
    // control record, so other bindings must be applied after this call.
    for (int p = 0; p < 4; ++p) control_record_default(p);
}

void control_record_default(int p) {
    ControlRecord& c = control_records[p];
    c.poll_flag = c.second_flag = -1;
    for (s32& k : c.keys) k = -1;
    c.shoot_mask = 1;
    c.pass_mask = 2;
    c.turbo_mask = 0xFC;
    c.buyin_mask = 0;
    // Player 0 gets key '1' and player 3 key '4'. With buyin_mask at 0, this key is the only
    // default way to buy in.
    c.keys[KEY_BUYIN] = '1' + p;
    c.joystick = joystick_present[p] ? p : -1;
    // Only player 0 gets movement and action keys; the others have just the buy-in key and a
    // joystick, if present.
    if (p != 0) return;
    c.keys[KEY_UP] = vk::up;
    c.keys[KEY_DOWN] = vk::down;
    c.keys[KEY_LEFT] = vk::left;
    c.keys[KEY_RIGHT] = vk::right;
    c.keys[KEY_SHOOT] = 'A';
    c.keys[KEY_PASS] = 'S';
    c.keys[KEY_TURBO] = 'D';
}

void input_poll() {
    // Held words are cleared for all four players, so one who is no longer polled shows his held
    // switches as released.
    for (int p = 0; p < 4; ++p) {
        switch_previous[p] = switch_held[p];
        switch_held[p] = 0;
    }
    for (int p = 0; p < 4; ++p) {
        const ControlRecord& c = control_records[p];
        if (c.poll_flag != CONTROL_POLLED) continue;
        // Cancelling follows the merge, so left on the joystick and right on the keyboard also
        // cancel out.
        switch_held[p] = cancel_opposites(joystick_switches(c) | key_switches(c));
    }
    for (int p = 0; p < 4; ++p) {
        // From 0x10 to 0x30 the change is 0x20: pressed is 0x20, released 0 and the word 0x2030.
        // Pressed bits last for one poll, so a second poll before they are read loses them.
        u32 changed = switch_previous[p] ^ switch_held[p];
        switch_released[p] = switch_previous[p] & changed;
        switch_pressed[p] = switch_held[p] & changed;
        switch_words[p] = ((switch_pressed[p] << 8) | switch_held[p]) & 0x7F7F;
    }
}

// A full ring overwrites its oldest key, and the count stays at KEY_RING_SIZE.
void keyq_push(s32 vk) {
    if (key_ring_count < KEY_RING_SIZE) ++key_ring_count;
    key_ring[key_ring_next] = vk;
    key_ring_next = (key_ring_next + 1) % KEY_RING_SIZE;
}

s32 keyq_take_last() {
    if (key_ring_count == 0) return -1;
    // Taking the newest key discards all the older ones.
    key_ring_count = 0;
    // key_ring_next lies one past the newest key; adding the size before subtracting 1 keeps the
    // index from going negative at 0.
    return key_ring[(key_ring_next + KEY_RING_SIZE - 1) % KEY_RING_SIZE];
}

ROUTINE(input_pressed_buyin_active) { answer((active_or(switch_pressed) & SW_BUYIN) ? 8 : 0); }
ROUTINE(input_pressed_buttons_active) { answer(buttons_of(active_or(switch_pressed))); }
ROUTINE(input_pressed_buttons) { answer(buttons_of(switch_pressed[player_arg()])); }
ROUTINE(input_held_buttons) { answer(buttons_of(switch_held[player_arg()])); }
ROUTINE(input_held_stick) { answer(stick_of(switch_held[player_arg()])); }
ROUTINE(input_held_shoot) { answer((switch_held[player_arg()] & SW_SHOOT) ? 1 : 0); }
// Covers all four players, whether or not human_mask includes them.
ROUTINE(input_held_buttons_any) {
    answer(buttons_of(switch_held[0] | switch_held[1] | switch_held[2] | switch_held[3]));
}
ROUTINE(input_held_buttons_active) { answer(buttons_of(active_or(switch_held))); }
// Opposites are cancelled per player only, so two players pushing opposite ways leave both bits
// set.
ROUTINE(input_held_stick_active) { answer(stick_of(active_or(switch_held))); }
ROUTINE(input_pressed_stick_active) { answer(stick_of(active_or(switch_pressed))); }
ROUTINE(input_pressed_stick) { answer(stick_of(switch_pressed[player_arg()])); }
