// Keyboard and joysticks mapped onto the four arcade player stations: once
// per tick every player's configured keys and joystick become a switch word,
// from which the newly pressed and released switches and the game's 16-bit
// switch words follow. Also the players' control records, the ring of the
// last key presses for the shell menus, and the input queries of game code.
#pragma once
#include "platform/platform.h"
#include "runtime/types.h"

// Switch bits: the low byte of every switch word.
inline constexpr u32 SW_UP = 0x01, SW_DOWN = 0x02, SW_LEFT = 0x04, SW_RIGHT = 0x08;
inline constexpr u32 SW_SHOOT = 0x10, SW_PASS = 0x20, SW_TURBO = 0x40, SW_BUYIN = 0x80;

// One player's controls, stored in "config.cfg" as it is.
enum ControlKey { KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SHOOT, KEY_PASS, KEY_TURBO, KEY_BUYIN };
#pragma pack(push, 1)
struct ControlRecord {
    s32 poll_flag;    // -1: read this player's controls (and list them in the menu)
    s32 second_flag;  // set with the first, never read
    s32 joystick;     // 0-15, or -1 for none
    u32 shoot_mask, pass_mask, turbo_mask, buyin_mask;  // joystick button bits (bit 0 = button 1)
    s32 keys[8];      // virtual keys by ControlKey; 0 or negative = none
};
#pragma pack(pop)
static_assert(sizeof(ControlRecord) == 60);

inline constexpr s32 CONTROL_POLLED = -1;

extern ControlRecord control_records[4];

// Joysticks found at start-up.
extern s32 joystick_count;                // at most 16
extern s32 joystick_present[kMaxJoysticks];
extern JoyCaps joystick_caps[kMaxJoysticks];

// Per player 0-3, in game memory so the menu can save and restore them:
// switches held this tick and the last, newly pressed and newly released.
extern u32 (&switch_held)[4];
extern u32 (&switch_previous)[4];
extern u32 (&switch_pressed)[4];
extern u32 (&switch_released)[4];
// The game's switch words (switch_word_p1..switch_word_p4): held switches in
// bits 0-6, newly pressed ones in bits 8-14. Buy-In is never in them.
extern u32 (&switch_words)[4];

// Bit p set: player p is played by a person. A game setting the front end
// writes; declared here because the input queries read it.
extern u32& human_mask;

void input_init();
void input_detect_joysticks();
// Player p's (0-3) controls as they start out, for the joysticks detected.
void control_record_default(int p);
void input_poll();

// The ring of the last 16 key presses.
inline constexpr int KEY_RING_SIZE = 16;
extern s32 key_ring[KEY_RING_SIZE];
extern s32 key_ring_count;
extern s32 key_ring_next;
void keyq_push(s32 vk);
// The most recent code, or -1 when the ring is empty; empties the ring.
s32 keyq_take_last();

// The input queries: result in r0 and its flags in r24. Per-player queries
// take the player number 0-3 in r0. Buttons come back as bit 0 Shoot, bit 1
// Pass, bit 2 Turbo; the stick as bit 0 up, 1 down, 2 left, 3 right.
void input_pressed_buyin_active();
void input_pressed_buttons_active();
void input_pressed_buttons();
void input_held_buttons();
void input_held_stick();
void input_held_shoot();
void input_held_buttons_any();
void input_held_buttons_active();
void input_held_stick_active();
void input_pressed_stick_active();
void input_pressed_stick();
