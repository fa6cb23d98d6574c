#include <gtest/gtest.h>

#include "platform/dialog_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/vkeys.h"

namespace {

const DialogTemplate kTwoButtons{
    "Pick",
    200,
    60,
    {{7, ControlKind::push_button, 5, 5, 70, 25, "&Go"},
     {-1, ControlKind::static_text, 85, 10, 100, 20, "Some words that say what the buttons do."},
     {2, ControlKind::push_button, 5, 35, 70, 25, "E&xit && stop"}},
    2,
};

// The classic dialog font's base units, 6 x 13 pixels, place the controls.
TEST(DialogView, LaysOutInDialogUnitsOfTheFont) {
    auto v = DialogView::create(kTwoButtons);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->base_x(), 6);
    EXPECT_EQ(v->base_y(), 13);
    EXPECT_EQ(v->width(), 300);
    EXPECT_EQ(v->height(), 98);
    EXPECT_EQ(v->control_rect(0), (Rect{8, 8, 113, 49}));
    EXPECT_EQ(v->control_rect(2), (Rect{8, 57, 113, 98}));
    EXPECT_EQ(dialog_plain_text("E&xit && stop"), "Exit & stop");
}

// What the picture shows: raised buttons on the face colour, dark text
// inside the static's rectangle and nowhere right of it.
TEST(DialogView, PictureHasRaisedButtonsAndTextInItsRectangle) {
    auto v = DialogView::create(kTwoButtons);
    ASSERT_NE(v, nullptr);
    auto at = [&](int x, int y) { return v->picture()[static_cast<size_t>(y) * v->width() + x]; };
    Rect exit = v->control_rect(2), text = v->control_rect(1);
    EXPECT_EQ(at(exit.left, exit.top), 0xFFFFFFu);             // lit from the top left
    EXPECT_EQ(at(exit.right - 1, exit.bottom - 1), 0x000000u);  // shadow at the bottom right
    EXPECT_EQ(at(exit.left + 2, exit.top + 2), 0xC0C0C0u);
    int inside = 0, outside = 0;
    for (int y = 0; y < v->height(); ++y)
        for (int x = 0; x < v->width(); ++x) {
            if (at(x, y) >= 0x808080u) continue;
            bool in = x >= text.left && x < text.right && y >= text.top && y < text.bottom;
            in ? ++inside : (x >= text.right ? ++outside : 0);
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// A message box: its text's lines as the layout breaks them (tabs to
// blanks), top down, over its buttons centred in a row; Return chooses the
// first button, Escape the last. UTF-8 is drawn as its characters.
TEST(DialogView, AMessageBoxIsLaidOutAroundItsText) {
    const std::string long_line = "Unable to locate music files.  Please insert game CD and select \"Retry\".";
    auto v = DialogView::create_box("ZBL SKYBRAWL", long_line + "\n\n\tSelecting \"Cancel\" ends.",
                                    {"Retry", "Cancel"});
    ASSERT_NE(v, nullptr);
    // The first line broken in two at 64 columns, then a blank one.
    const Rect first = v->control_rect(0), second = v->control_rect(1), last = v->control_rect(2),
               retry = v->control_rect(3), cancel = v->control_rect(4);
    EXPECT_EQ(first.top + v->base_y(), second.top);
    EXPECT_EQ(first.top + 3 * v->base_y(), last.top);
    EXPECT_EQ(first.left, last.left);
    EXPECT_EQ(retry.top, cancel.top);
    EXPECT_GT(retry.top, last.bottom);
    EXPECT_NEAR(retry.left, v->width() - cancel.right, 1);   // the row centred, to the pixel
    EXPECT_LT(first.right, v->width());
    EXPECT_EQ(v->key_down(vk::return_, false), 0);
    EXPECT_EQ(v->key_down(vk::escape, false), 1);
    // UTF-8 is read as its characters: U+00E9 as wide as the Latin-1 byte
    // that is no UTF-8, not as two characters.
    auto utf8 = DialogView::create_box("c", "\xC3\xA9", {"OK"}), latin1 = DialogView::create_box("c", "\xE9", {"OK"});
    ASSERT_NE(utf8, nullptr);
    ASSERT_NE(latin1, nullptr);
    EXPECT_EQ(utf8->control_rect(0), latin1->control_rect(0));
    EXPECT_EQ(utf8->key_down(vk::escape, false), 0);
}

// A character the font lacks (CJK) shows as the escapes of its bytes, not
// as an empty box; a font that cannot be loaded is said once, however many
// dialogs and boxes then go to standard error.
TEST(DialogView, WhatTheFontCannotDrawShowsEscaped) {
    auto cjk = DialogView::create_box("c", "a \xE4\xB8\xAD b", {"OK"});
    auto escaped = DialogView::create_box("c", "a \\xE4\\xB8\\xAD b", {"OK"});
    ASSERT_NE(cjk, nullptr);
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(cjk->width(), escaped->width());
    EXPECT_TRUE(cjk->picture() == escaped->picture());
    testing::internal::CaptureStderr();
    EXPECT_EQ(DialogView::create(kTwoButtons, "/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(DialogView::create(kTwoButtons, "/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The dialog font /nonexistent/font.ttf cannot be loaded.\n");
}

TEST(DialogView, KeysAndClicksChooseButtons) {
    auto v = DialogView::create(kTwoButtons);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->key_down('G', false), 7);
    EXPECT_EQ(v->key_down('X', false), 2);          // the letter after '&', not "&&"
    EXPECT_EQ(v->key_down('S', false), std::nullopt);
    EXPECT_EQ(v->key_down(vk::escape, false), 2);
    EXPECT_EQ(v->key_down(vk::tab, false), std::nullopt);   // from Exit round to Go
    EXPECT_EQ(v->key_down(vk::return_, false), 7);
    EXPECT_EQ(v->key_down(vk::tab, true), std::nullopt);
    EXPECT_EQ(v->key_down(vk::space, false), 2);

    Rect go = v->control_rect(0), exit = v->control_rect(2);
    v->mouse_down(go.left + 5, go.top + 5);
    EXPECT_EQ(v->mouse_up(go.right - 5, go.bottom - 5), 7);
    v->mouse_down(go.left + 5, go.top + 5);   // pressed on one, let go on another
    EXPECT_EQ(v->mouse_up(exit.left + 5, exit.top + 5), std::nullopt);
    v->mouse_down(0, 0);
    EXPECT_EQ(v->mouse_up(0, 0), std::nullopt);
}

class ModalDialog : public ::testing::Test {
protected:
    void SetUp() override {
        p = &headless_install();
        w = p->create_message_window([this](const Message& m) { return p->default_proc(m); });
        ASSERT_NE(w, 0u);
    }
    void TearDown() override { platform_shutdown(); }

    HeadlessPlatform* p = nullptr;
    WindowId w = 0;
};

// The dialog's command reaches the procedure, which ends it.
TEST_F(ModalDialog, TheProcedureEndsItOnACommand) {
    p->dialog_answers = {7};
    std::vector<DialogMessage> seen;
    int32_t r = p->dialog_box(kTwoButtons, [&](const DialogMessage& m) {
        seen.push_back(m);
        if (m.kind == DlgMsg::command) p->end_dialog(m.control * 10);
    });
    EXPECT_EQ(r, 70);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].control, 7);
    ASSERT_EQ(p->dialogs.size(), 1u);
    EXPECT_EQ(p->dialogs[0].caption, "Pick");
    // With no answers left the next one is cancelled.
    EXPECT_EQ(p->dialog_box(kTwoButtons, [&](const DialogMessage& m) { p->end_dialog(m.control); }), 2);
}

// A quit ends the dialog with -1 and stays for the program's own loop.
TEST_F(ModalDialog, QuitEndsItAndIsPostedAgain) {
    p->post_quit(5);
    p->dialog_answers = {7};
    int32_t r = p->dialog_box(kTwoButtons, [&](const DialogMessage& m) {
        if (m.kind == DlgMsg::command) p->end_dialog(m.control);
    });
    EXPECT_EQ(r, -1);
    Message m;
    ASSERT_TRUE(p->peek_message(m, true));
    EXPECT_EQ(m.kind, Msg::quit);
    EXPECT_EQ(m.param, 5u);
}

TEST(Registry, KeysExistWhileTheyHoldValues) {
    MemoryRegistry r;
    EXPECT_FALSE(r.key_exists("SOFTWARE\\A\\1.0"));
    r.set("SOFTWARE\\A\\1.0", "InstallDir", "/x");
    EXPECT_TRUE(r.key_exists("SOFTWARE\\A\\1.0"));
    EXPECT_FALSE(r.key_exists("SOFTWARE\\A"));
    EXPECT_FALSE(r.key_exists("SOFTWARE\\A\\1"));
    EXPECT_FALSE(r.key_exists("SOFTWARE\\A\\1.0\\B"));
}

}  // namespace
