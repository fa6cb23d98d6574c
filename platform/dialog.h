// Modal dialogs: a caption and controls placed in dialog units, a quarter of
// the dialog font's average character width across and an eighth of its
// height down, so a dialog keeps its proportions whatever font draws it.
// A push button's text marks its keyboard letter with '&' ("&&" is a plain
// '&'); pressing the button, or its letter, gives a command with its id.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class ControlKind : uint8_t { push_button, static_text };

struct DialogControl {
    int32_t id;   // -1 for a static text, which gives no command
    ControlKind kind;
    int32_t x, y, width, height;   // dialog units
    std::string text;
};

struct DialogTemplate {
    std::string caption;
    int32_t width = 0, height = 0;   // dialog units
    std::vector<DialogControl> controls;
    int32_t cancel_id = 2;   // the command of Escape and of closing the window
};

enum class DlgMsg : uint8_t {
    command,      // control: the id of the button pressed
    enter_idle,   // no message waits; the procedure may wait for one
};

struct DialogMessage {
    DlgMsg kind;
    int32_t control = 0;
};

using DialogProc = std::function<void(const DialogMessage&)>;

// What a modal dialog gives when it could not be put up at all.
inline constexpr int32_t kDialogNotShown = -2;
// What it gives when its window or display went away while it was up.
inline constexpr int32_t kDialogLost = -3;

// Without a display a dialog is told on standard error: its caption, its
// texts from the top down and its row of buttons.
void dialog_print(const DialogTemplate& t);
