/*
 * Drives the headless platform's messages and checks their order and which of them reach the
 * window procedure. Tests cause messages by posting, key events, timers or invalidation, take them
 * with peek_message or get_message, and dispatch them to the fixture's procedure, which records
 * each in seen before default_proc handles it. Time is the platform's own, so timer tests can
 * expect exact milliseconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/vkeys.h"

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        p = &headless_install();
        w = p->create_window("t", [this](const Message& m) -> intptr_t {
            seen.push_back(m);
            return p->default_proc(m);
        });
        ASSERT_NE(w, 0u);
        // Dispatching matters here: a paint message returns until the window is validated, so the
        // loop ends only because default_proc sees to that.
        Message m;
        while (p->peek_message(m, true)) p->dispatch(m);   // the first paint
        // Messages from the window's creation are forgotten, so that counts and indexes in the
        // tests start from zero.
        seen.clear();
    }
    void TearDown() override { platform_shutdown(); }

    // Gives the kinds as taken from the queue, which can differ from seen: a quit is taken but not
    // dispatched, while a destroy reaches the procedure without being taken here.
    std::vector<Msg> drain() {
        std::vector<Msg> kinds;
        Message m;
        while (p->peek_message(m, true)) {
            kinds.push_back(m.kind);
            if (m.kind == Msg::quit) break;
            p->dispatch(m);
        }
        return kinds;
    }

    HeadlessPlatform* p = nullptr;
    WindowId w = 0;
    std::vector<Message> seen;
};

TEST_F(Messages, PostedComeBeforePaintAndPaintBeforeTimers) {
    // The three are made ready in the reverse of the expected order, timer first and posted
    // message last, so order of arrival cannot explain the result.
    ASSERT_TRUE(p->set_timer(w, 1, 2000));
    p->advance_ms(2000);
    p->invalidate(w);
    p->post(Msg::activate_app, 0);
    EXPECT_EQ(drain(), (std::vector<Msg>{Msg::activate_app, Msg::paint, Msg::timer}));
}

TEST_F(Messages, PaintStaysUntilTheWindowIsValidated) {
    p->invalidate(w);
    Message m;
    ASSERT_TRUE(p->peek_message(m, true));
    // The first peek asked for removal, yet the paint comes again: it stands for the window's
    // invalid state. The first begin_paint clears that state, so the second has nothing to paint.
    ASSERT_TRUE(p->peek_message(m, true));
    EXPECT_EQ(m.kind, Msg::paint);
    EXPECT_TRUE(p->begin_paint(w));
    EXPECT_FALSE(p->begin_paint(w));
    EXPECT_FALSE(p->peek_message(m, false));
}

// While inactive the pump waits for messages; the 2-second timer wakes it.
TEST_F(Messages, WaitingWakesForTheTimer) {
    ASSERT_TRUE(p->set_timer(w, 1, 2000));
    uint32_t start = p->time_ms();
    Message m;
    p->get_message(m);
    EXPECT_EQ(m.kind, Msg::timer);
    EXPECT_EQ(m.param, 1u);
    EXPECT_EQ(p->time_ms() - start, 2000u);
    // The timer repeats without being set again, so the second wait ends at 4000.
    p->get_message(m);
    EXPECT_EQ(p->time_ms() - start, 4000u);
    p->kill_timer(w, 1);
    // With no timer and nothing pending, no message could end the wait, so it throws instead of
    // hanging.
    EXPECT_THROW(p->wait_message(), std::logic_error);
}

TEST_F(Messages, CloseDestroysOnceAndLaterMessagesAreDropped) {
    p->post(Msg::close);
    p->post(Msg::key_down, vk::escape);
    p->post_quit(3);
    std::vector<Msg> kinds = drain();
    // The key was posted before the window went but is missing here, as its window is gone when
    // its turn comes. The quit still gets through.
    EXPECT_EQ(kinds, (std::vector<Msg>{Msg::close, Msg::quit}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, Msg::close);
    EXPECT_EQ(seen[1].kind, Msg::destroy);
    EXPECT_FALSE(p->window_exists(w));
    p->destroy_window(w);   // gone already: nothing is sent
    EXPECT_EQ(seen.size(), 2u);
    // Dispatching by hand to a destroyed window gives 0 and does not call the procedure.
    EXPECT_EQ(p->dispatch({Msg::key_down, w, vk::escape}), 0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Messages, QuitCarriesItsExitCode) {
    p->post_quit(7);
    Message m;
    ASSERT_TRUE(p->peek_message(m, true));
    EXPECT_EQ(m.kind, Msg::quit);
    EXPECT_EQ(m.param, 7u);
}

// Keys: a key down carries the side-neutral key; with Alt held only the
// release is reported, as a system key.
TEST_F(Messages, KeysAndAltEnter) {
    p->key_event(vk::lshift, true);
    p->key_event('A', true);
    // Key state follows key_event at once, before any message is taken. The left shift is down
    // under its own code and the neutral one.
    EXPECT_TRUE(p->key_down(vk::shift));
    EXPECT_TRUE(p->key_down(vk::lshift));
    EXPECT_FALSE(p->key_down(vk::rshift));
    EXPECT_TRUE(p->key_down('A'));
    p->key_event(vk::lshift, false);
    p->key_event('A', false);
    p->key_event(vk::lmenu, true);
    p->key_event(vk::return_, true);
    p->key_event(vk::return_, false);
    p->key_event(vk::lmenu, false);
    drain();
    std::vector<std::pair<Msg, uint32_t>> got;
    for (const Message& m : seen) got.push_back({m.kind, m.param});
    // Of eight key events three arrive. The releases of shift and A, both events of Alt and the
    // press of Return under Alt send nothing.
    std::vector<std::pair<Msg, uint32_t>> want = {
        {Msg::key_down, vk::shift}, {Msg::key_down, 'A'}, {Msg::sys_key_up, vk::return_}};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(p->key_down(vk::menu));
}

TEST(HeadlessPlatform, MessageBoxesAreRecordedAndAnswered) {
    HeadlessPlatform& p = headless_install();
    // One answer for three boxes that ask: when none is left, a box with a cancel button gives
    // cancel and one with only OK gives ok.
    p.message_box_answers = {MsgBoxResult::retry};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(p.message_box("no music", "ZBL SKYBRAWL", MsgBoxButtons::retry_cancel), MsgBoxResult::retry);
    EXPECT_EQ(p.message_box("no music", "ZBL SKYBRAWL", MsgBoxButtons::retry_cancel), MsgBoxResult::cancel);
    EXPECT_EQ(p.message_box("bad", "ZBL SKYBRAWL", MsgBoxButtons::ok), MsgBoxResult::ok);
    p.message_boxes_on_stderr = false;
    p.message_box("quiet", "ZBL SKYBRAWL", MsgBoxButtons::ok);
    // A script running the program sees every box on standard error.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZBL SKYBRAWL: no music\nZBL SKYBRAWL: no music\nZBL SKYBRAWL: bad\n");
    // The quiet box is recorded like the others; the flag only keeps it off standard error.
    ASSERT_EQ(p.message_boxes.size(), 4u);
    EXPECT_EQ(p.message_boxes[2].text, "bad");
    platform_shutdown();
}

}  // namespace
