/*
 * Turns SDL's key positions, which do not depend on the keyboard layout, into virtual-key codes.
 * Runs of consecutive scancodes are computed by offset, and the switch takes the single keys. It
 * keeps no state, so key polling and event translation share it and agree on each key.
 */
#include "platform/sdl/sdl_backend.h"
#include "platform/vkeys.h"

int32_t vk_from_scancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    // Zero is left to the switch: SDL numbers it after 9, but '0' comes before '1'. SDL_SCANCODE_4
    // gives '1' + 3, which is '4'.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::f1 + (sc - SDL_SCANCODE_F1);
    // A range of its own, as SDL's scancodes do not run on from F12 to F13. F15 gives vk::f1 + 12
    // + 2.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return vk::f1 + 12 + (sc - SDL_SCANCODE_F13);
    // Num Lock is not looked at: keypad 7 gives vk::numpad0 + 1 + 6 in either state.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk::numpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return vk::return_;
    case SDL_SCANCODE_ESCAPE: return vk::escape;
    case SDL_SCANCODE_BACKSPACE: return vk::back;
    case SDL_SCANCODE_TAB: return vk::tab;
    case SDL_SCANCODE_SPACE: return vk::space;
    case SDL_SCANCODE_MINUS: return vk::oem_minus;
    case SDL_SCANCODE_EQUALS: return vk::oem_plus;
    case SDL_SCANCODE_LEFTBRACKET: return vk::oem_4;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::oem_6;
    case SDL_SCANCODE_BACKSLASH: return vk::oem_5;
    // Shares its code with the backslash key, so key_down finds that code down when either is
    // held.
    case SDL_SCANCODE_NONUSHASH: return vk::oem_5;
    case SDL_SCANCODE_SEMICOLON: return vk::oem_1;
    case SDL_SCANCODE_APOSTROPHE: return vk::oem_7;
    case SDL_SCANCODE_GRAVE: return vk::oem_3;
    case SDL_SCANCODE_COMMA: return vk::oem_comma;
    case SDL_SCANCODE_PERIOD: return vk::oem_period;
    case SDL_SCANCODE_SLASH: return vk::oem_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::oem_102;
    case SDL_SCANCODE_CAPSLOCK: return vk::capital;
    case SDL_SCANCODE_PRINTSCREEN: return vk::snapshot;
    case SDL_SCANCODE_SCROLLLOCK: return vk::scroll;
    case SDL_SCANCODE_PAUSE: return vk::pause;
    case SDL_SCANCODE_INSERT: return vk::insert;
    case SDL_SCANCODE_HOME: return vk::home;
    case SDL_SCANCODE_PAGEUP: return vk::prior;
    case SDL_SCANCODE_DELETE: return vk::delete_;
    case SDL_SCANCODE_END: return vk::end;
    case SDL_SCANCODE_PAGEDOWN: return vk::next;
    case SDL_SCANCODE_RIGHT: return vk::right;
    case SDL_SCANCODE_LEFT: return vk::left;
    case SDL_SCANCODE_DOWN: return vk::down;
    case SDL_SCANCODE_UP: return vk::up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return vk::numlock;
    case SDL_SCANCODE_KP_DIVIDE: return vk::divide;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::multiply;
    case SDL_SCANCODE_KP_MINUS: return vk::subtract;
    case SDL_SCANCODE_KP_PLUS: return vk::add;
    case SDL_SCANCODE_KP_0: return vk::numpad0;
    case SDL_SCANCODE_KP_PERIOD: return vk::decimal;
    case SDL_SCANCODE_APPLICATION: return vk::apps;
    // Modifiers keep their side here; key_down also matches the neutral code, and translate posts
    // only that one.
    case SDL_SCANCODE_LCTRL: return vk::lcontrol;
    case SDL_SCANCODE_LSHIFT: return vk::lshift;
    case SDL_SCANCODE_LALT: return vk::lmenu;
    case SDL_SCANCODE_LGUI: return vk::lwin;
    case SDL_SCANCODE_RCTRL: return vk::rcontrol;
    case SDL_SCANCODE_RSHIFT: return vk::rshift;
    case SDL_SCANCODE_RALT: return vk::rmenu;
    case SDL_SCANCODE_RGUI: return vk::rwin;
    // Callers take 0 as no key and skip it.
    default: return 0;
    }
}
