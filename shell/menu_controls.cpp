// The controls screens of the in-game menu: the player selection, the
// Configure Player screen with its ten rows, the joystick choice and the
// capture of buttons and keys.
#include <bit>
#include <cstdio>

#include "platform/vkeys.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/session_state.h"

namespace {

// Rows 0-4 are the left column and 5-9 the right, so row r + 5 stands beside row r. Row 0 is the
// joystick choice and row 5 the OK-Save text; neither has a key, and their entries in kRowKey are
// fillers that are not read.
constexpr int kRows = 10, kOkRow = 5, kColumnRows = 5;
constexpr s32 kRowY[kColumnRows] = {90, 110, 130, 150, 170};
const char* const kLeftLabels[kColumnRows] = {"Controls:", "Shoot/Block:", "Pass/Steal:", "Turbo:", "Buy-In:"};
const char* const kRightLabels[kColumnRows] = {"", "Up:", "Down:", "Left:", "Right:"};
// Rows 1-4 are Shoot, Pass, Turbo, Buy-In; rows 6-9 Up, Down, Left, Right.
constexpr ControlKey kRowKey[kRows] = {KEY_UP, KEY_SHOOT, KEY_PASS, KEY_TURBO, KEY_BUYIN,
                                       KEY_UP, KEY_UP,    KEY_DOWN, KEY_LEFT,  KEY_RIGHT};
// Capture polls instead of waiting for messages: a short pause per round
// keeps it from spinning.
constexpr u32 kCapturePollMs = 10;

enum class Mode { none, joystick, capture };

// What a controls screen shows; the page is built from it every round.
struct ControlsView {
    bool configure = false;  // the Configure Player screen, else the selection
    int player = 0;          // whose controls are listed
    int marked = -1;         // the player being configured
    int row = -1;            // the highlighted row, -1 none
    Mode mode = Mode::none;
};

// Null for rows 0 and 5-9, which have no joystick button. controls_capture takes a null mask to
// mean that it captures a key alone.
u32* button_mask(ControlRecord& c, int row) {
    u32* masks[4] = {&c.shoot_mask, &c.pass_mask, &c.turbo_mask, &c.buyin_mask};
    return row >= 1 && row <= 4 ? masks[row - 1] : nullptr;
}

// Reads the control records afresh on each call, so a change made by a nested screen shows up on
// the next round without further bookkeeping. A palette of -1 on an item falls back to its entry's
// palette.
MenuPage controls_page(const ControlsView& v) {
    MenuPage page;
    const bool capture = v.mode == Mode::capture, joystick = v.mode == Mode::joystick;
    const char* help1 = capture ? "Press Buttons or Key to use." : joystick ? "Use cursor keys to change selection."
                                                                             : "Use cursor keys to move.";
    const char* help2 = capture || joystick ? "Press RETURN to accept." : "Press RETURN to select.";
    menu_add_frame(page, "Configure Controls", help1, help2,
                   capture || joystick ? menu_palette::control_text : menu_palette::help);
    page.push_back({menu_palette::heading, MENU_ITEM_FONT, MENU_GAP,
                    {{45, 200, MenuJustify::centre, -1, v.configure ? "Configure Player" : "Select Player"},
                     {192, 200, MenuJustify::centre, -1,
                      v.configure ? "Press Escape to Cancel Changes." : "Press Escape for Previous Menu."}}});
    MenuEntry names{v.configure ? menu_palette::configure_name : menu_palette::item, MENU_ITEM_FONT, MENU_GAP, {}};
    for (int p = 0; p < 4; ++p) {
        const int pal = p == v.marked ? menu_palette::configured : !v.configure && p == v.player ? menu_palette::highlight : -1;
        names.items.push_back({65, 50 + 100 * p, MenuJustify::centre, pal, "Player " + std::to_string(p + 1)});
    }
    page.push_back(names);

    // The table: labels, then the player's controls.
    const int label_palette = capture || joystick ? menu_palette::capture_label
                            : v.configure         ? menu_palette::item
                                                  : menu_palette::control_label;
    const int row_palette = capture || joystick ? menu_palette::control_text : menu_palette::highlight;
    MenuEntry labels{label_palette, MENU_TABLE_FONT, 0, {}};
    for (int r = 0; r < kColumnRows; ++r) {
        labels.items.push_back({kRowY[r], 105, MenuJustify::right, v.row == r ? row_palette : -1, kLeftLabels[r]});
        // Row 5 gets no label here; its place at y 90 is taken by OK-Save below, which is left
        // empty on the selection screen.
        if (r > 0)
            labels.items.push_back({kRowY[r], 310, MenuJustify::right, v.row == r + kColumnRows ? row_palette : -1, kRightLabels[r]});
    }
    labels.items.push_back({90, 310, MenuJustify::centre, v.row == kOkRow ? menu_palette::highlight : -1,
                            v.configure ? "OK-Save" : ""});
    page.push_back(labels);

    const ControlTexts t = controls_build_labels(v.player);
    auto lit = [&](bool on) { return on ? menu_palette::highlight : -1; };
    MenuEntry texts{menu_palette::control_text, MENU_TABLE_FONT, 0, {}};
    texts.items.push_back({90, 115, MenuJustify::left, lit(joystick), t.joystick});
    for (int r = 1; r < kColumnRows; ++r) {
        texts.items.push_back({kRowY[r], 115, MenuJustify::left, lit(capture && v.row == r), t.buttons[r - 1]});
        texts.items.push_back({kRowY[r], 175, MenuJustify::left, lit(capture && v.row == r), t.keys[kRowKey[r]]});
        // Direction rows show a key but no button text, since button_mask has no mask for them.
        texts.items.push_back({kRowY[r], 320, MenuJustify::left, lit(capture && v.row == r + kColumnRows),
                               t.keys[kRowKey[r + kColumnRows]]});
    }
    page.push_back(texts);
    return page;
}

ControlsView view;  // the screen in front, for the nested screens to draw

// The next joystick in the sequence none, 0, ..., 15, none, skipping absent ones.
s32 step_joystick(s32 j, int dir) {
    // Seventeen states exist, none and 16 joysticks, so a full round passes -1, which is accepted
    // without a presence check. With 0 and 2 present, stepping up from 2 skips 3-15 and wraps to
    // none. The return after the loop is thus not reached.
    for (int n = 0; n < kMaxJoysticks + 1; ++n) {
        j += dir;
        if (j > kMaxJoysticks - 1) j = -1;
        if (j < -1) j = kMaxJoysticks - 1;
        if (j == -1 || joystick_present[j]) return j;
    }
    return -1;
}

}  // namespace

// Mask 0x0A has bits 1 and 3 set: the result is 2 and the count 2, which controls_build_labels
// shows as "BUT 2+".
int controls_first_button(u32 mask, int* count) {
    if (count) *count = std::popcount(mask);
    return mask ? std::countr_zero(mask) + 1 : 0;
}

ControlTexts controls_build_labels(int player) {
    ControlTexts t;
    ControlRecord& c = control_records[player];
    // A player whose controls are not polled gets empty texts, so the table shows labels without
    // values.
    if (c.poll_flag != CONTROL_POLLED) return t;
    t.joystick = c.joystick < 0 ? "No Joystick" : "Joystick " + std::to_string(c.joystick + 1);
    for (int r = 1; r <= 4; ++r) {
        int count = 0;
        const int first = controls_first_button(*button_mask(c, r), &count);
        // Without a joystick the mask is not shown, but it stays in the record and reappears once
        // a joystick is chosen.
        t.buttons[r - 1] = c.joystick < 0 ? "No Joy" : first == 0 ? "No But" : "BUT " + std::to_string(first) + (count > 1 ? "+" : "");
    }
    for (int k = 0; k < 8; ++k) {
        const s32 code = c.keys[k];
        t.keys[k] = code > 0 && code < 256 && key_names[code] ? key_names[code] : "No Key";
    }
    return t;
}

// The Escape branch just plays a sound; it is menu_requested that ends this loop, as it does in
// the nested screens.
void controls_select_player() {
    view = ControlsView{};
    keyq_take_last();
    while (!quit_received && !menu_requested) {
        menu_show(controls_page(view));
        const s32 key = menu_next_key(true);
        if (key == vk::left || key == vk::right) {
            // Adding 3 instead of subtracting 1 keeps the remainder non-negative: from player 0,
            // left gives 3.
            view.player = (view.player + (key == vk::left ? 3 : 1)) % 4;
            menu_play_sound(MENU_MOVE);
        } else if (key == vk::return_) {
            menu_play_sound(MENU_OPEN);
            controls_configure_player(view.player);
        } else if (key == vk::escape) {
            menu_play_sound(MENU_LEAVE);
        }
    }
    // The main menu's loop tests the same flag, so it must be cleared for this screen to close by
    // one level and not take the whole menu with it.
    menu_requested = 0;
}

void controls_configure_player(int player) {
    // All four records are copied, because giving this player a joystick or key can take it away
    // from another player.
    ControlRecord kept[4];
    std::copy(control_records, control_records + 4, kept);
    view = ControlsView{true, player, player, 0, Mode::none};
    keyq_take_last();
    bool accepted = false;
    while (!quit_received && !menu_requested && !accepted) {
        menu_show(controls_page(view));
        const s32 key = menu_next_key(true);
        int& row = view.row;
        if (key == vk::up || key == vk::down) {
            row = (row + (key == vk::up ? kRows - 1 : 1)) % kRows;
            menu_play_sound(MENU_MOVE);
        } else if (key == vk::left || key == vk::right) {
            // Swaps columns at the same height, and left and right do the same: row 2 goes to 7,
            // and 7 back to 2.
            row = (row + kColumnRows) % kRows;
            menu_play_sound(MENU_MOVE);
        } else if (key == vk::escape) {
            menu_play_sound(MENU_LEAVE);
        } else if (key == vk::return_) {
            menu_play_sound(row == kOkRow ? MENU_QUIT : MENU_SELECT);
            ControlRecord& c = control_records[player];
            if (row == 0) controls_select_joystick(player);
            else if (row == kOkRow) accepted = true;
            else controls_capture(player, row, button_mask(c, row), &c.keys[kRowKey[row]]);
        }
    }
    // Escape cancels every change made here, those of other players too.
    if (!accepted) std::copy(kept, kept + 4, control_records);
    // The view is shared with the selection screen that called this one, so it is put back to that
    // screen's form with the same player still listed.
    view = ControlsView{false, player, -1, -1, Mode::none};
    menu_requested = 0;
}

void controls_select_joystick(int player) {
    ControlRecord& c = control_records[player];
    const s32 own = c.joystick;
    // The nested screens change the mode alone and rely on the player and row that
    // controls_configure_player has put in the view.
    view.mode = Mode::joystick;
    for (;;) {
        menu_show(controls_page(view));
        if (quit_received || menu_requested) break;
        const s32 key = menu_next_key(true);
        if (key == vk::up || key == vk::left || key == vk::down || key == vk::right) {
            c.joystick = step_joystick(c.joystick, key == vk::up || key == vk::left ? -1 : 1);
            menu_play_sound(MENU_MOVE);
        } else if (key == vk::return_ || key == vk::escape) {
            break;
        }
    }
    menu_play_sound(MENU_LEAVE);
    // The choice is kept either way; a joystick serves one player.
    const s32 chosen = c.joystick;
    c.joystick = own;
    // If player 1 had joystick 3 and player 0 now picks it, player 1 is left with none. The sweep
    // also hits this player's own record when the choice is unchanged; the assignment after it
    // puts that right. Choosing none changes nobody else.
    for (ControlRecord& other : control_records)
        if (other.joystick == chosen) other.joystick = -1;
    c.joystick = chosen;
    view.mode = Mode::none;
    menu_requested = 0;
}

// Clears the control first so that the screen shows just what is pressed now, and puts the old
// values back before deciding. Leaving by menu_requested or quit keeps the old binding; Return
// with nothing pressed leaves the control with no button and no key.
void controls_capture(int player, int row, u32* mask, s32* key) {
    const u32 kept_mask = mask ? *mask : 0;
    const s32 kept_key = *key;
    if (mask) *mask = 0;
    *key = -1;
    view.mode = Mode::capture;
    ControlRecord& c = control_records[player];
    bool accepted = false;
    while (!quit_received && !menu_requested) {
        menu_show(controls_page(view));
        const s32 k = menu_next_key(false);
        JoyPosition pos;
        // Buttons add up over the rounds, and the sound plays only for a new one: with 0x1
        // captured, reading 0x3 adds bit 1 and gives 0x3, while holding both after that does
        // nothing.
        if (mask && c.joystick >= 0 && platform().joystick_position(c.joystick, pos) && (pos.buttons & ~*mask)) {
            *mask |= pos.buttons;
            menu_play_sound(MENU_SELECT);
        }
        // Tested before the key is stored, so Return accepts and cannot itself be bound.
        if (k == vk::return_) {
            accepted = true;
            break;
        }
        // Unlike buttons, keys do not add up: the last named key pressed replaces the one before.
        if (k > 0 && k < 256 && key_names[k]) {
            *key = k;
            menu_play_sound(MENU_SELECT);
        }
        if (k < 0) platform().delay_ms(kCapturePollMs);
    }
    view.mode = Mode::none;
    menu_play_sound(MENU_LEAVE);
    const u32 new_mask = mask ? *mask : 0;
    const s32 new_key = *key;
    if (mask) *mask = kept_mask;
    *key = kept_key;
    if (accepted) {
        // A button serves one control of its player, a key one control of
        // one player.
        if (mask) {
            // Clears the new buttons from all four controls, this one included, before storing
            // them: if Shoot has 0x3 and Pass captures 0x2, Shoot keeps 0x1. Other players' masks
            // are untouched, as they belong to other joysticks.
            for (int r = 1; r <= 4; ++r) *button_mask(c, r) &= ~new_mask;
            *mask = new_mask;
        }
        // A captured key is removed wherever it was bound, among all four players, before it is
        // stored here.
        if (new_key > 0)
            for (ControlRecord& other : control_records)
                for (s32& field : other.keys)
                    if (field == new_key) field = -1;
        *key = new_key;
    }
    // Cleared so that the Configure Player loop, which tests the same flag, goes on instead of
    // ending and undoing the changes.
    menu_requested = 0;
}
