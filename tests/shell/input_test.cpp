/*
 * Checks how keys and joysticks become the players' switch bits, on a headless platform whose key
 * and joystick state the tests set by hand. input_init fills the control records from the
 * joysticks present, so a test sets joysticks up before detect and alters records after it. Each
 * input_poll then renews the held, pressed and released switches relative to the poll before, so
 * the number of polls matters. The packed words for the game, the ring of keys and the query
 * routines called by name are checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/vkeys.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

struct InputTest : ::testing::Test {
    HeadlessPlatform* pf = nullptr;
    void SetUp() override {
        pf = &headless_install();
        // These globals outlive a single test, so each test starts with nobody in the game and an
        // empty key ring.
        human_mask = 0;
        key_ring_count = key_ring_next = 0;
    }
    void detect() { input_init(); }
    void hold(std::vector<int> keys) {
        for (int k : keys) pf->set_key(k, true);
    }
    void release_all(std::vector<int> keys) {
        for (int k : keys) pf->set_key(k, false);
    }
    // Calls a routine by the hash of its name. R0 carries the argument in and the answer out; the
    // flags the call leaves are what cond_equal and cond_below read, so check them before the next
    // query.
    u32 query(const char* name, u32 r0 = 0) {
        R[0] = r0;
        R[24] = 0;
        call_routine(code_hash(name));
        return R[0];
    }
};

TEST_F(InputTest, DefaultControls) {
    // With joystick 1 alone present, the player at index 1 gets it and the rest get -1: a player
    // is matched to the joystick of the same number, not to the first one found.
    pf->joysticks_caps[1] = JoyCaps{0, 65535, 0, 65535, 8, 2};
    detect();
    EXPECT_EQ(joystick_count, 16);
    for (int p = 0; p < 4; ++p) {
        const ControlRecord& c = control_records[p];
        EXPECT_EQ(c.poll_flag, -1);
        EXPECT_EQ(c.joystick, p == 1 ? 1 : -1) << p;
        EXPECT_EQ(c.shoot_mask, 1u);
        EXPECT_EQ(c.pass_mask, 2u);
        // 0xFC is bits 2 to 7, so buttons 3 to 8 all act as Turbo.
        EXPECT_EQ(c.turbo_mask, 0xFCu);
        EXPECT_EQ(c.buyin_mask, 0u);
        EXPECT_EQ(c.keys[KEY_BUYIN], 0x31 + p);
        if (p > 0) {
            for (int k = 0; k < 7; ++k) EXPECT_EQ(c.keys[k], -1);
        }
    }
    // Virtual key codes of the up, down, left and right arrows, then the letters for Shoot, Pass
    // and Turbo.
    const s32 p1[7] = {0x26, 0x28, 0x25, 0x27, 'A', 'S', 'D'};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(control_records[0].keys[k], p1[k]);
}

TEST_F(InputTest, OppositeDirectionsCancel) {
    struct Case {
        std::vector<int> keys;
        u32 held;
    } cases[] = {
        {{vk::up, vk::down}, 0},
        {{vk::up, vk::down, vk::left}, SW_LEFT},
        {{vk::left, vk::right, 'A'}, SW_SHOOT},
        {{vk::up, vk::right}, SW_UP | SW_RIGHT},
        {{vk::up, vk::down, vk::left, vk::right}, 0},
    };
    detect();
    for (const Case& c : cases) {
        hold(c.keys);
        input_poll();
        EXPECT_EQ(switch_held[0], c.held);
        // Release and poll once more, so that the next case starts with nothing held.
        release_all(c.keys);
        input_poll();
    }
}

TEST_F(InputTest, PressLastsOneTickAndReleaseIsSeenOnce) {
    detect();
    hold({'S'});
    input_poll();
    EXPECT_EQ(switch_pressed[0], SW_PASS);
    // The word carries newly pressed switches 8 bits above the held ones; the next poll clears the
    // upper part and keeps the lower until release.
    EXPECT_EQ(switch_words[0], (SW_PASS << 8) | SW_PASS);
    input_poll();
    EXPECT_EQ(switch_pressed[0], 0u);
    EXPECT_EQ(switch_held[0], SW_PASS);
    EXPECT_EQ(switch_words[0], SW_PASS);
    release_all({'S'});
    input_poll();
    EXPECT_EQ(switch_released[0], SW_PASS);
    EXPECT_EQ(switch_words[0], 0u);
    input_poll();
    EXPECT_EQ(switch_released[0], 0u);
}

TEST_F(InputTest, BuyInStaysOutOfTheGameWord) {
    detect();
    hold({'3', 'D'});  // player 3's Buy-In, player 1's Turbo
    input_poll();
    EXPECT_EQ(switch_pressed[2], SW_BUYIN);
    EXPECT_EQ(switch_words[2], 0u);
    EXPECT_EQ(switch_words[0], (SW_TURBO << 8) | SW_TURBO);
}

TEST_F(InputTest, PlayersNotPolledGiveNothing) {
    detect();
    // Has to follow detect, which sets the flag to -1 for all four players.
    control_records[0].poll_flag = 0;
    hold({'A', vk::up});
    input_poll();
    EXPECT_EQ(switch_held[0], 0u);
}

TEST_F(InputTest, JoystickAxesAndButtons) {
    pf->joysticks_caps[0] = JoyCaps{0, 65535, 0, 65535, 8, 2};
    pf->joysticks_caps[2] = JoyCaps{0, 0, 0, 0, 8, 2};  // reports no axis range
    detect();
    // The numbers beside the rows are the axis position scaled to 0..256, for example 45312 * 256
    // / 65535 = 177. Positions 80 and 175 still count as centre, 79 and 177 press a direction.
    struct Case {
        int joy;
        u32 x, y, buttons, held;
    } cases[] = {
        {0, 32767, 32767, 0, 0},                    // 127: centre
        {0, 16383, 32767, 0, SW_LEFT},              // 63
        {0, 32767, 16383, 0, SW_UP},
        {0, 65535, 65535, 0, SW_DOWN | SW_RIGHT},   // 256
        {0, 20480, 44800, 0, 0},                    // 80 and 175: still the centre
        {0, 20224, 45312, 0, SW_LEFT | SW_DOWN},    // 79 and 177
        {0, 32767, 32767, 1u << 0, SW_SHOOT},
        {0, 32767, 32767, 1u << 1, SW_PASS},
        {0, 32767, 32767, 1u << 2, SW_TURBO},       // button 3
        {0, 32767, 32767, 1u << 7, SW_TURBO},       // button 8
        {0, 32767, 32767, 1u << 8, 0},              // button 9 presses nothing
        {2, 0, 0, 1u << 0, SW_SHOOT},               // no range: centred, buttons still count
    };
    for (const Case& c : cases) {
        // Joystick 2 stands at 0, 0, which would be up and left on joystick 0; without a range it
        // must count as centred.
        control_records[0].joystick = c.joy;
        pf->joysticks_pos[c.joy] = JoyPosition{c.x, c.y, c.buttons};
        input_poll();
        EXPECT_EQ(switch_held[0], c.held) << c.x << "," << c.y << " buttons " << c.buttons;
    }
}

TEST_F(InputTest, JoystickAndKeysAddUpAndAFailedJoystickCountsNothing) {
    pf->joysticks_caps[0] = JoyCaps{0, 65535, 0, 65535, 8, 2};
    detect();
    pf->joysticks_pos[0] = JoyPosition{0, 32767, 1};
    hold({'S'});
    input_poll();
    EXPECT_EQ(switch_held[0], SW_LEFT | SW_SHOOT | SW_PASS);
    // The stored position still says left and button 1, so both bits must go because the read
    // fails, while the key's Pass stays.
    pf->joysticks_caps[0].reset();  // unplugged: its position can no longer be read
    input_poll();
    EXPECT_EQ(switch_held[0], SW_PASS);
}

TEST_F(InputTest, KeyRingKeepsTheLastSixteen) {
    EXPECT_EQ(keyq_take_last(), -1);
    for (int k = 1; k <= 17; ++k) keyq_push(k);
    EXPECT_EQ(key_ring_count, 16);
    // Seventeen pushes into 16 slots overwrite the oldest, leaving 2 to 17. The sort makes the
    // check independent of where the ring wrapped.
    std::vector<s32> kept(key_ring, key_ring + 16);
    std::sort(kept.begin(), kept.end());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kept[i], i + 2);
    // Taking the newest key also drops the older ones: after 17 comes out, the next take finds
    // nothing.
    EXPECT_EQ(keyq_take_last(), 17);
    EXPECT_EQ(keyq_take_last(), -1);
    keyq_push(40);
    EXPECT_EQ(keyq_take_last(), 40);
}

TEST_F(InputTest, QueriesAnswerInR0WithTheirFlags) {
    detect();
    hold({'1', '2', 'A', vk::up});  // player 1: Buy-In, Shoot, up; player 2: Buy-In
    // Polled just once before the pressed queries, since a second poll would turn these presses
    // into plain holds.
    input_poll();

    EXPECT_EQ(query("input_pressed_buyin_active"), 0u);  // nobody in the game
    EXPECT_TRUE(cond_equal());
    // The "any" query counts players outside the game, while the "active" ones look only at
    // players whose bit is set in human_mask.
    EXPECT_EQ(query("input_held_buttons_any"), 1u);
    EXPECT_FALSE(cond_equal());

    human_mask = 0b10;  // player 2 only
    // Player 2 holds Buy-In alone, which has its own query and counts as neither button nor stick;
    // player 1's Shoot and up are masked out.
    EXPECT_EQ(query("input_pressed_buyin_active"), 8u);
    EXPECT_EQ(query("input_held_buttons_active"), 0u);
    EXPECT_TRUE(cond_equal());
    EXPECT_EQ(query("input_held_stick_active"), 0u);

    human_mask = 0b11;
    struct Case {
        const char* name;
        u32 r0, result;
    } cases[] = {
        {"input_pressed_buttons_active", 0, 1},  {"input_held_buttons_active", 0, 1},
        {"input_held_stick_active", 0, 1},       {"input_pressed_stick_active", 0, 1},
        {"input_pressed_buttons", 0, 1},         {"input_held_buttons", 0, 1},
        {"input_held_stick", 0, 1},              {"input_pressed_stick", 0, 1},
        {"input_held_shoot", 0, 1},              {"input_held_shoot", 1, 0},
        {"input_held_buttons", 1, 0},            {"input_pressed_buttons", 1, 0},
    };
    // For names without "active", R0 picks the player: index 0 holds Shoot, index 1 does not. The
    // equal flag must be set exactly when the answer is 0.
    for (const Case& c : cases) {
        EXPECT_EQ(query(c.name, c.r0), c.result) << c.name << " " << c.r0;
        EXPECT_EQ(cond_equal(), c.result == 0) << c.name;
        EXPECT_FALSE(cond_below()) << c.name;
    }
    input_poll();  // held on: nothing newly pressed
    EXPECT_EQ(query("input_pressed_buttons_active"), 0u);
    EXPECT_EQ(query("input_held_buttons_active"), 1u);
}

}  // namespace
