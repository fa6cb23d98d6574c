// The test harness: boots the real program on the headless platform with
// the generated GameData, runs the real main loop on a driven clock (one
// tick per frame unless a test scripts lag), presses switches through the
// keyboard, reads game variables by name and captures the 400x255 frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "runtime/types.h"

class Harness {
public:
    // Boots a fresh program in a private data folder that sees the
    // generated files; every boot starts from the same state.
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    HeadlessPlatform& platform;
    const std::string& data_folder() const { return folder_; }

    // Runs n passes of the main loop (n ticks).
    void run_ticks(int n);
    // Ends every process and empties the object lists (the attract
    // sequence among them), for tests that drive routines themselves.
    void stop_processes();
    // Holds exactly these switches (SW_* bits) of player p, through its keys.
    void hold_switches(int player, u32 switches);

    // Types keys one at a time, each once the game has taken the one before
    // (the in-game menu takes one key a screen and empties the ring); the
    // first waits for an empty ring. Before each key seen(i) may look at the
    // screen. A script the game stops taking ends the run with a quit
    // message rather than hang it.
    void type_keys(std::vector<s32> keys, std::function<void(std::size_t)> seen = {});

    // A named game variable.
    static u32 var_u32(const char* name);
    static s32 var_s32(const char* name) { return static_cast<s32>(var_u32(name)); }
    static void set_var(const char* name, u32 v);

    // The game area of the last presented frame, 400x255 display pixels.
    std::vector<u16> frame() const;
    // Writes it as a PNG; false on failure.
    bool write_png(const std::string& path) const;

    // A match between two teams with the given people, started as the game
    // flow starts one once its screens are over: every other process ends,
    // the court shows and the four player processes begin. Players not in
    // humans (bit p: player p) are played by the computer.
    struct Match {
        int teams[2] = {0, 1};
        int lineups[2] = {0, 0};
        u32 humans = 0;
        int hidden[4] = {-1, -1, -1, -1};
        // The arena and the announcer as match creation sets them up:
        // the court's palettes, the name calls, the arena's objects and
        // processes, the idle chatter and the crowd.
        bool arena = false;
        bool rooftop = false;
        // The computer players play. Off, they press nothing and stand as
        // the test leaves them, and the control words a test writes stay.
        bool drones = false;
    };
    void start_match(const Match& m);
    // A demonstration match started as the attract sequence starts one:
    // the real match creation in a process of its own, nobody human,
    // game_phase left at 1, the seed and the two teams given. The whole
    // game counts as paid, so no buy-in screen ends it after a quarter.
    void start_demo_match(u32 seed, int team1, int team2);

    // Ends the run as closing the window does, saving records and config.
    void close();
    // Closes the program and starts it again on the same data folder, as a
    // person quitting and starting the game again.
    void restart();

private:
    void boot();
    std::string old_cwd_;
    std::string folder_;
    bool closed_ = false;
    u32 typing_timer_ = 0;
};
