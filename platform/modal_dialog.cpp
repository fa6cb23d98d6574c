// The modal dialog loop both backends share: the dialog's commands go to
// its procedure, every other message is dispatched as usual. And the text
// of a dialog shown on no display.
#include <algorithm>
#include <cstdio>

#include "platform/dialog_view.h"
#include "platform/platform_base.h"

void dialog_print(const DialogTemplate& t) {
    std::vector<DialogControl> texts, buttons;
    for (const DialogControl& c : t.controls)
        (c.kind == ControlKind::static_text ? texts : buttons).push_back(c);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::fprintf(stderr, "%s: there is no display to show this dialog on.\n", t.caption.c_str());
    for (const DialogControl& c : texts) std::fprintf(stderr, "  %s\n", c.text.c_str());
    std::string row;
    for (const DialogControl& c : buttons) row += "  [" + dialog_plain_text(c.text) + "]";
    std::fprintf(stderr, "%s\n", row.c_str());
}

int32_t PlatformBase::dialog_box(const DialogTemplate& t, DialogProc proc) {
    if (dialog_up_) return -1;   // one modal dialog at a time
    if (const int32_t not_shown = dialog_open(t)) return not_shown;
    dialog_up_ = true;
    dialog_result_.reset();
    while (!dialog_result_) {
        Message m;
        if (!peek_message(m, true)) {
            proc({DlgMsg::enter_idle});
            if (!dialog_result_) wait_message();
        } else if (m.kind == Msg::quit) {
            post_quit(static_cast<int32_t>(m.param));
            dialog_result_ = -1;
        } else if (m.kind == Msg::command && m.window == 0) {
            proc({DlgMsg::command, static_cast<int32_t>(m.param)});
        } else {
            dispatch(m);
        }
    }
    dialog_close();
    queue_.drop_commands();
    dialog_up_ = false;
    return *dialog_result_;
}

void PlatformBase::end_dialog(int32_t result) {
    if (dialog_up_) dialog_result_ = result;
}
