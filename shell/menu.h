// The in-game menu on Escape: its own loop on the main thread over a
// darkened still of the game, no ticks running. Return to the game,
// configure the four players' controls, restart, change the display mode,
// quit. Texts are drawn with the game's fonts and palettes by the blitter.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

// One text of a page: left edge, centre or right edge at x.
enum class MenuJustify : s8 { left = 0, centre = 1, right = 2 };
struct MenuItem {
    s32 y, x;
    MenuJustify justify;
    int palette;  // PaletteTable entry; -1 = the entry's
    std::string text;
};
// Items of one font, character gap and palette.
struct MenuEntry {
    int palette;  // PaletteTable entry
    int font;     // of FontTableList
    s32 gap;
    std::vector<MenuItem> items;
};
using MenuPage = std::vector<MenuEntry>;

// The palettes and fonts of the menu's screens.
namespace menu_palette {
inline constexpr int title = 551, item = 666, help = 547, heading = 546, configure_name = 548,
                     control_text = 545, control_label = 544, capture_label = 436, highlight = 543,
                     configured = 549;
}
inline constexpr int MENU_TITLE_FONT = 5, MENU_ITEM_FONT = 4, MENU_TABLE_FONT = 10;
inline constexpr s32 MENU_GAP = 2;

// Sounds of MenuSoundList.
enum MenuSound { MENU_SELECT = 0, MENU_QUIT = 1, MENU_MOVE = 2, MENU_LEAVE = 3, MENU_OPEN = 4 };

// The whole menu; the main loop calls it with menu_requested cleared.
void menu_run();
bool menu_is_open();
// Plays a menu sound at once on the spare effect buffer, outside the sound
// channels; silent while the game has no menu sounds.
void menu_play_sound(MenuSound sound);

void menu_draw_texts(const MenuPage& page);
void menu_show_background();
void menu_darken_screen(u16* destination);
void menu_save_switches();
void menu_restore_switches();
// One screen shown: the background, the page, presented.
void menu_show(const MenuPage& page);
// Waits for a window message, pumps them and takes the last key (-1 none).
s32 menu_next_key(bool wait);
// The common parts of a screen: title and two help lines.
void menu_add_frame(MenuPage& page, const char* title, const char* help1, const char* help2, int help_palette);

// The controls screens.
void controls_select_player();
void controls_configure_player(int player);
void controls_select_joystick(int player);
void controls_capture(int player, int row, u32* mask, s32* key);
// The four button texts and eight key texts of a player, as shown.
struct ControlTexts {
    std::string joystick, buttons[4], keys[8];
};
ControlTexts controls_build_labels(int player);
// The lowest set button of a mask, counted from 1 (0 for none), and the
// number of buttons set.
int controls_first_button(u32 mask, int* count);

// Names of the keys that can be bound, by virtual-key code; null for others.
extern const char* key_names[256];
void key_names_build();
