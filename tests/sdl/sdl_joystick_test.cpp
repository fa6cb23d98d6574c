// Joysticks through the SDL backend, with SDL's virtual joysticks standing
// in for devices: what a stick and a button do reaches the player's switch
// word, devices come and go mid-game, and the controls menu offers them;
// and a key tapped quicker than a tick.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform_base.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/input.h"
#include "shell/menu.h"

namespace {

struct SdlJoystickTest : ::testing::Test {
    std::filesystem::path config;

    void SetUp() override {
        // The backend's registry file goes to a folder of the test's own.
        std::string tmpl = (std::filesystem::temp_directory_path() / "sb_sdl_XXXXXX").string();
        config = ::mkdtemp(tmpl.data());
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        platform_install(make_sdl_platform());
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a joystick is plugged in; the slots must start empty";
    }
    void TearDown() override {
        for (SDL_Joystick*& j : sticks)
            if (j) detach(j);
        platform_shutdown();
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(config);
    }

    // A two-axis, four-button joystick, held by the test to move it.
    SDL_Joystick* attach() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        for (SDL_Joystick*& s : sticks)
            if (!s) return s = j;
        return j;
    }
    void detach(SDL_Joystick*& j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(j);
        j = nullptr;
    }
    // One pass of the main loop's input: the backend takes in the devices'
    // changes with the window's messages, then the switch words are read.
    static void poll() {
        Message m;
        platform().peek_message(m, false);
        input_poll();
    }

    SDL_Joystick* sticks[4] = {};
};

TEST_F(SdlJoystickTest, StickAndButtonReachTheirPlayersSwitchWord) {
    SDL_Joystick* first = attach();
    SDL_Joystick* second = attach();
    input_init();
    ASSERT_EQ(joystick_present[0], 1);
    ASSERT_EQ(joystick_present[1], 1);
    EXPECT_EQ(joystick_present[2], 0);
    EXPECT_EQ(control_records[0].joystick, 0);
    EXPECT_EQ(control_records[1].joystick, 1);

    struct Case {
        Sint16 x, y;
        int button;  // -1: none held
        u32 expect;
    };
    const Case cases[] = {
        {0, 0, -1, 0},
        {32767, 0, -1, SW_RIGHT},
        {-32768, 0, 0, SW_LEFT | SW_SHOOT},
        {0, -32768, 1, SW_UP | SW_PASS},
        {0, 32767, 2, SW_DOWN | SW_TURBO},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(first, 0, c.x);
        SDL_JoystickSetVirtualAxis(first, 1, c.y);
        for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(first, b, b == c.button);
        poll();
        EXPECT_EQ(switch_held[0], c.expect) << c.x << "," << c.y << " button " << c.button;
        EXPECT_EQ(switch_held[1], 0u);  // the other joystick stands still
    }
    SDL_JoystickSetVirtualButton(second, 0, 1);
    poll();
    EXPECT_EQ(switch_held[1], SW_SHOOT);
    EXPECT_EQ(switch_pressed[1], SW_SHOOT);
}

TEST_F(SdlJoystickTest, PluggingAndPullingMidGameKeepsTheOthersWorking) {
    attach();
    SDL_Joystick* second = attach();
    input_init();
    SDL_JoystickSetVirtualAxis(second, 0, 32767);
    poll();
    ASSERT_EQ(switch_held[1], SW_RIGHT);

    detach(sticks[0]);  // player 1's joystick is pulled out
    poll();
    EXPECT_EQ(switch_held[0], 0u);
    EXPECT_EQ(switch_held[1], SW_RIGHT);
    SDL_JoystickSetVirtualButton(second, 1, 1);
    poll();
    EXPECT_EQ(switch_held[1], SW_RIGHT | SW_PASS);

    // A joystick plugged in again takes the free place: player 1 plays on.
    SDL_Joystick* again = attach();
    SDL_JoystickSetVirtualButton(again, 0, 1);
    SDL_JoystickSetVirtualAxis(again, 1, 32767);
    poll();
    EXPECT_EQ(switch_held[0], SW_SHOOT | SW_DOWN);
    EXPECT_EQ(switch_held[1], SW_RIGHT | SW_PASS);
}

// Keys as SDL delivers them: a tap whose press and release come in one pump
// of events never shows in SDL's key state, and still reaches the player's
// switch word, once.
using SdlKeysTest = SdlJoystickTest;
TEST_F(SdlKeysTest, AKeyTappedBetweenTwoReadsIsSeenOnce) {
    input_init();
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_UP;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    poll();
    EXPECT_EQ(switch_pressed[0], SW_UP);
    poll();
    EXPECT_EQ(switch_held[0], 0u);
}

TEST_F(SdlJoystickTest, TheControlsMenuOffersTheJoystick) {
    attach();
    input_init();
    EXPECT_EQ(controls_build_labels(0).joystick, "Joystick 1");
    EXPECT_EQ(controls_build_labels(0).buttons[0], "BUT 1");
    EXPECT_EQ(controls_build_labels(1).joystick, "No Joystick");
}

}  // namespace
