/*
 * Checks how config.cfg is loaded and saved. Tests put a file, link or FIFO in a temporary data
 * folder, call cfg_load_mode and cfg_load_controls, and compare the globals these fill
 * (start_display_mode, control_records) with what was stored or with the defaults. A full file is
 * 244 bytes: a 4-byte display mode, then four control records of 60 bytes. Since the globals
 * outlive a load, tests put the defaults back with input_init before they load a saved file again.
 * What the player is told is read from captured standard error and from the message boxes that pf
 * records.
 */
#include <csignal>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <cstring>
#include <random>
#include <sys/resource.h>

#include "platform/vkeys.h"
#include "shell/config_file.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/paths.h"
#include "tests/shell/temp_data_folder.h"

namespace {

// The end of the line that tells a file that is kept by the save.
const std::string KEPT_BY_THE_SAVE =
    ", and the file is kept as config.cfg.bad (or the next free name) when the settings are saved\n";
// The end of the line that tells a file that cannot be read.
const std::string KEPT_LATER = "; the default display mode and controls are used" + KEPT_BY_THE_SAVE;

// The Music folder made here keeps cfg_load_mode from asking for the CD; the tests about music
// take it away first.
struct ConfigFileTest : TempDataFolder {
    void SetUp() override {
        TempDataFolder::SetUp();
        cd_root.clear();
        std::filesystem::create_directory(data("Music"));
    }
    void TearDown() override {
        // A test's root source may hold references to its local variables, as the one in
        // MissingMusicAsksForTheCd does, so it must not outlive the test.
        cd_set_root_source({});
        cd_root.clear();
        TempDataFolder::TearDown();
    }
    // Two joysticks, 0 and 1, and the default controls.
    void two_joysticks() {
        // The joysticks are set before input_init, so that the default records it makes are those
        // for a machine with two of them.
        pf->joysticks_caps[0] = pf->joysticks_caps[1] = JoyCaps{0, 65535, 0, 65535, 8, 2};
        input_init();
    }
    // Writes the mode and the four records as the 244-byte file, then cuts it to `size`. A smaller
    // size gives a file that ends inside a record; a larger one would be padded with zeros.
    void write_config(u32 mode, const ControlRecord (&records)[4], std::size_t size = CONFIG_FILE_SIZE) {
        std::vector<u8> file(CONFIG_FILE_SIZE);
        std::memcpy(file.data(), &mode, 4);
        std::memcpy(file.data() + 4, records, sizeof records);
        file.resize(size);
        write_file(data("config.cfg"), file);
    }
};

// The mode is the first four bytes, low byte first, so a 6 in the fourth byte is 0x06000000 and
// not mode 6. Bytes after the mode do not matter here, but a file with fewer than four gives mode
// 0, as does a number that is not in the list.
TEST_F(ConfigFileTest, StartModeIsOneOfTheList) {
    struct Case {
        const char* what;
        std::vector<u8> file;  // empty: no file
        s32 mode;
    } cases[] = {
        {"no file", {}, 0},
        {"mode 6", {6, 0, 0, 0}, 6},
        {"mode 7", {7, 0, 0, 0}, 7},
        {"mode 4 with records", {4, 0, 0, 0, 9, 9}, 4},
        {"mode 5", {5, 0, 0, 0}, 0},
        {"mode 6 in a high byte", {0, 0, 0, 6}, 0},
        {"mode -1", {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"short", {6, 0}, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(data("config.cfg"));
        // The file of the case before is already removed, so an empty vector really leaves no
        // file.
        if (!c.file.empty()) write_file(data("config.cfg"), c.file);
        // 99 is no result that a case expects, so a load that left the mode alone would show. The
        // sizes are zeroed for the same reason.
        start_display_mode = 99;
        game_width = game_height = fallback_display_mode = 0;
        cfg_load_mode();
        EXPECT_EQ(start_display_mode, c.mode) << c.what;
        EXPECT_EQ(game_width, 400);
        EXPECT_EQ(game_height, 255);
        EXPECT_EQ(fallback_display_mode, 7);
    }
    EXPECT_TRUE(pf->message_boxes.empty());  // the music folder was there
}

// A stored joystick that cannot be used is replaced by the one with the player's own index, if
// that is free. With {3, 0} player 1 would get joystick 0, but player 2 holds it, so player 1 gets
// -1, although joystick 1 is free. With four numbers out of range, players 1 and 2 get 0 and 1,
// and the others none.
TEST_F(ConfigFileTest, JoysticksAreCheckedAndHandedOut) {
    struct Case {
        const char* what;
        s32 stored[4];
        s32 loaded[4];
    } cases[] = {
        {"as stored", {1, 0, -1, -1}, {1, 0, -1, -1}},
        {"absent joystick 3: player 1 gets the free 0", {3, 1, -1, -1}, {0, 1, -1, -1}},
        {"absent joystick 3 while 0 is taken", {3, 0, -1, -1}, {-1, 0, -1, -1}},
        {"out of range", {99, -7, 16, 0x40000000}, {0, 1, -1, -1}},
    };
    for (const Case& c : cases) {
        // The load of the case before has changed control_records, so each case starts from the
        // defaults again.
        two_joysticks();
        ControlRecord stored[4];
        std::memcpy(stored, control_records, sizeof stored);
        for (int p = 0; p < 4; ++p) stored[p].joystick = c.stored[p];
        write_config(0, stored);
        cfg_load_controls();
        for (int p = 0; p < 4; ++p) EXPECT_EQ(control_records[p].joystick, c.loaded[p]) << c.what << " player " << p;
    }
}

// Each player's record has another kind of damage: single keys for player 1, button masks for
// player 2, the two flags for player 3, and key codes that reject the whole record for player 4.
TEST_F(ConfigFileTest, KeysMasksAndFlagsAreChecked) {
    two_joysticks();
    ControlRecord defaults[4], stored[4];
    std::memcpy(defaults, control_records, sizeof defaults);
    std::memcpy(stored, control_records, sizeof stored);
    stored[0].keys[KEY_UP] = 0;  // no key
    stored[0].keys[KEY_SHOOT] = 255;
    stored[0].keys[KEY_PASS] = 1;
    // Only buyin_mask holds buttons, bits 0 and 2 (0x05). The load is expected to fill the empty
    // masks with buttons not yet in use: pass gets bit 1, turbo the five bits above (0xFF without
    // 0x07 is 0xF8), and shoot stays empty.
    stored[1].shoot_mask = stored[1].pass_mask = stored[1].turbo_mask = 0;
    stored[1].buyin_mask = 0x05;
    stored[2].poll_flag = stored[2].second_flag = 0;
    // A key code no key has: not a record the game wrote.
    stored[3].keys[KEY_SHOOT] = 'Q';
    stored[3].keys[KEY_DOWN] = 256;
    stored[3].buyin_mask = 0x40;
    write_config(0, stored);
    cfg_load_controls();

    const ControlRecord& p1 = control_records[0];
    // Code 0 counts as no key and becomes -1, while 1 and 255, the two ends of the valid range,
    // are kept.
    EXPECT_EQ(p1.keys[KEY_UP], -1);
    EXPECT_EQ(p1.keys[KEY_RIGHT], 0x27);
    EXPECT_EQ(p1.keys[KEY_SHOOT], 255);
    EXPECT_EQ(p1.keys[KEY_PASS], 1);
    const ControlRecord& p2 = control_records[1];
    EXPECT_EQ(p2.shoot_mask, 0u);
    EXPECT_EQ(p2.pass_mask, 2u);
    EXPECT_EQ(p2.turbo_mask, 0xF8u);
    // One bad key code costs the player the whole record: the valid 'Q' and the changed buyin_mask
    // are gone too.
    EXPECT_EQ(std::memcmp(&control_records[3], &defaults[3], sizeof(ControlRecord)), 0);
    for (const ControlRecord& c : control_records) {
        EXPECT_EQ(c.poll_flag, -1);
        EXPECT_EQ(c.second_flag, -1);
    }
}

TEST_F(ConfigFileTest, GarbageOfTheRightSizeGivesEveryPlayerTheDefaultControls) {
    // The fixed seed gives the same bytes each time the test is run, while the eight rounds
    // differ, as the generator is not made anew for each.
    std::mt19937 rng(7);
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        two_joysticks();
        ControlRecord defaults[4];
        std::memcpy(defaults, control_records, sizeof defaults);
        std::vector<u8> garbage(CONFIG_FILE_SIZE);
        for (u8& b : garbage) b = static_cast<u8>(rng());
        write_file(data("config.cfg"), garbage);
        cfg_load_controls();
        // The whole records are compared, so the joystick numbers and masks must be the defaults
        // as well, not just the keys.
        EXPECT_EQ(std::memcmp(control_records, defaults, sizeof defaults), 0);
        EXPECT_EQ(control_records[0].keys[KEY_UP], vk::up);

        // What is saved then loads back as it is.
        display_mode = 0;
        cfg_save();
        cfg_load_controls();
        EXPECT_EQ(std::memcmp(control_records, defaults, sizeof defaults), 0);
    }
}

// A record with no usable control, or with one key for everything, is replaced by that player's
// defaults and the player is named on standard error. The other players' records must stay as
// stored.
TEST_F(ConfigFileTest, ControlsWithOneValueForAllGiveThatPlayerHisDefaults) {
    struct Case {
        const char* what;
        bool joysticks;
        std::function<void(std::vector<u8>&)> make;  // on a file of the default records
        bool defaults[4];                            // the players given their defaults
    } cases[] = {
        {"all zero", false, [](auto& f) { std::fill(f.begin(), f.end(), 0x00); }, {true, true, true, true}},
        {"all 0xFF", false, [](auto& f) { std::fill(f.begin(), f.end(), 0xFF); }, {true, true, true, true}},
        {"all 0xFF with joysticks", true, [](auto& f) { std::fill(f.begin(), f.end(), 0xFF); },
         {true, true, true, true}},
        {"one key for every control", false,
         [](auto& f) {
             // The offset skips the 4-byte mode, player 1's 60-byte record and the 28 bytes before
             // the keys of player 2: key 0 is at byte 92 and key 7 at byte 120. The four bytes are
             // the number 65, low byte first.
             for (int k = 0; k < 8; ++k) std::memcpy(&f[4 + 60 + 28 + 4 * k], "A\0\0\0", 4);
         },
         {false, true, false, false}},
        // A player who plays with his joystick alone keeps it.
        {"no keys, a joystick", true,
         [](auto& f) {
             // Bytes of 0xFF make each of player 2's eight key codes -1, which is no key. His
             // joystick number lies elsewhere in the record and is left alone.
             for (int k = 0; k < 8; ++k) std::memset(&f[4 + 60 + 28 + 4 * k], 0xFF, 4);
         },
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.joysticks) two_joysticks();
        else {
            // Joysticks of an earlier case would still be there, and with one of them a player
            // without keys has usable controls.
            for (auto& caps : pf->joysticks_caps) caps.reset();
            input_init();
        }
        ControlRecord defaults[4];
        std::memcpy(defaults, control_records, sizeof defaults);
        std::vector<u8> file(CONFIG_FILE_SIZE);
        std::memcpy(file.data() + 4, defaults, sizeof defaults);
        c.make(file);
        write_file(data("config.cfg"), file);
        ControlRecord stored[4];
        // The records are taken from the bytes after c.make has changed them, so that a player who
        // keeps his controls is compared with what the file really holds.
        std::memcpy(stored, file.data() + 4, sizeof stored);
        testing::internal::CaptureStderr();
        cfg_load_controls();
        const std::string told = testing::internal::GetCapturedStderr();
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(p);
            const std::string line = "skybrawl: GameData/config.cfg: player " + std::to_string(p + 1) +
                                     " has no usable controls; his default controls are used\n";
            // This works both ways: the line must be there for a player given his defaults and
            // must be missing for one who is not.
            EXPECT_EQ(told.find(line) != std::string::npos, c.defaults[p]) << told;
            if (c.defaults[p])
                EXPECT_EQ(std::memcmp(&control_records[p], &defaults[p], sizeof(ControlRecord)), 0);
            else
                EXPECT_EQ(std::memcmp(control_records[p].keys, stored[p].keys, sizeof stored[p].keys), 0);
        }
    }
}

// The whole text on standard error is compared, so an extra or repeated line fails too. Bad key
// codes add that the file is kept; a joystick number or display mode out of range is told without
// that.
TEST_F(ConfigFileTest, ValuesTheGameNeverWritesAreToldAndReplaced) {
    two_joysticks();
    ControlRecord defaults[4];
    std::memcpy(defaults, control_records, sizeof defaults);
    const std::string at = "skybrawl: GameData/config.cfg: ";
    struct Case {
        const char* what;
        u32 mode;
        std::function<void(ControlRecord (&)[4])> change;
        std::string told;
    } cases[] = {
        // The file is kept, and that said once.
        {"a key code past the table", 0, [](auto& r) { r[3].keys[KEY_DOWN] = 256; },
         at + "player 4 has key code 256, which no key has; his default controls are used" + KEPT_BY_THE_SAVE},
        {"two negative key codes", 0,
         [](auto& r) {
             // Both players are told of, but only the first line says that the file is kept. The
             // case before had that ending as well, so it is said once for each start-up and not
             // once for the whole program.
             r[1].keys[KEY_SHOOT] = -7;
             r[2].keys[KEY_UP] = -5;
         },
         at + "player 2 has key code -7, which no key has; his default controls are used" + KEPT_BY_THE_SAVE + at +
             "player 3 has key code -5, which no key has; his default controls are used\n"},
        {"a joystick number past the table", 0, [](auto& r) { r[0].joystick = 16; },
         at + "player 1 has joystick number 16, which no joystick has; it is not used\n"},
        {"a display mode not in the list", 5, [](auto&) {},
         at + "display mode 5 is not one of the game's; mode 0 is used\n"},
        // Not the file's fault: a joystick unplugged since.
        {"a joystick that is not there", 0, [](auto& r) { r[2].joystick = 3; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlRecord stored[4];
        std::memcpy(stored, defaults, sizeof stored);
        c.change(stored);
        write_config(c.mode, stored);
        testing::internal::CaptureStderr();
        cfg_load_mode();
        cfg_load_controls();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(start_display_mode, 0);
        for (int p = 0; p < 4; ++p) {
            // The keys are the defaults in every case: either a bad record was replaced, or only
            // the joystick or the mode was changed.
            EXPECT_EQ(std::memcmp(control_records[p].keys, defaults[p].keys, sizeof defaults[p].keys), 0) << p;
            EXPECT_TRUE(control_records[p].joystick >= -1 && control_records[p].joystick <= 1) << p;
        }
        // The load may have changed joystick numbers, and the next case expects to start from the
        // defaults.
        std::memcpy(control_records, defaults, sizeof defaults);
    }
}

// A file one byte too long is refused as firmly as one of 100 GiB. Neither its mode 6 nor its 'Q'
// may be taken, although the first 244 bytes are a valid configuration.
TEST_F(ConfigFileTest, AFileLargerThanTheGameWritesIsNotRead) {
    two_joysticks();
    ControlRecord defaults[4], stored[4];
    std::memcpy(defaults, control_records, sizeof defaults);
    std::memcpy(stored, control_records, sizeof stored);
    stored[0].keys[KEY_SHOOT] = 'Q';
    for (const std::uintmax_t size : {std::uintmax_t{CONFIG_FILE_SIZE} + 1, std::uintmax_t{100} << 30}) {
        SCOPED_TRACE(size);
        write_config(6, stored);
        // The file is made longer without writing the added bytes, so where the file system
        // supports sparse files the 100 GiB take almost no room on the disk.
        std::filesystem::resize_file(data("config.cfg"), size);
        testing::internal::CaptureStderr();
        cfg_load_mode();
        cfg_load_controls();
        // Said once, though both reads find it.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "skybrawl: GameData/config.cfg: larger than 244 bytes (" + std::to_string(size) + " bytes)" +
                      KEPT_LATER);
        EXPECT_EQ(start_display_mode, 0);
        EXPECT_EQ(std::memcmp(control_records, defaults, sizeof defaults), 0);
        // The file the game did not write is kept.
        display_mode = 0;
        EXPECT_TRUE(cfg_save());
        // The file set aside has its full length, so it was not cut to the size the game writes.
        EXPECT_EQ(std::filesystem::file_size(data("config.cfg.bad")), size);
        EXPECT_EQ(std::filesystem::file_size(data("config.cfg")), CONFIG_FILE_SIZE);
        // With this name still taken, the next size would be kept under another free name and the
        // check above would look at the wrong file.
        std::filesystem::remove(data("config.cfg.bad"));
    }
}

// Something that is there under the name Music but is no folder is told on standard error, with
// the reason. The loop of links fails in the system call itself, so its reason is the system's own
// text.
TEST_F(ConfigFileTest, AMusicFolderThatIsNoFolderIsTold) {
    struct Case {
        const char* what;
        // The functions return void because ASSERT_EQ, used for the FIFO, can only leave a
        // function that returns nothing.
        void (*make)(const std::filesystem::path&);
        const char* told;
    } cases[] = {
        {"file", [](const std::filesystem::path& p) { write_file(p, {1}); }, "not a folder"},
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a folder"},
        {"link to nothing", [](const std::filesystem::path& p) { std::filesystem::create_symlink("nowhere", p); },
         "not a folder"},
        {"loop of links", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data("Music"));
        c.make(data("Music"));
        testing::internal::CaptureStderr();
        cfg_load_mode();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("skybrawl: GameData/Music: ") + c.told + "\n");
        // This removes a link itself and not what it leads to, so it also works for the link to
        // nothing and for the loop.
        std::filesystem::remove(data("Music"));
    }
}

// Opening a FIFO to read normally waits until someone opens it to write. A load that did so would
// hang here, so this test ends only if the load does not wait.
TEST_F(ConfigFileTest, AConfigurationThatIsNoFileIsNotWaitedOn) {
    two_joysticks();
    ControlRecord defaults[4];
    std::memcpy(defaults, control_records, sizeof defaults);
    ASSERT_EQ(::mkfifo(data("config.cfg").c_str(), 0600), 0);  // no one writes to it
    testing::internal::CaptureStderr();
    cfg_load_mode();
    cfg_load_controls();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("skybrawl: GameData/config.cfg: not a regular file") + KEPT_LATER);
    EXPECT_EQ(start_display_mode, 0);
    EXPECT_EQ(std::memcmp(control_records, defaults, sizeof defaults), 0);
    EXPECT_TRUE(cfg_save());
    // The save has moved the FIFO itself aside: the entry under the new name is still a FIFO and
    // not a file made from it.
    EXPECT_EQ(std::filesystem::status(data("config.cfg.bad")).type(), std::filesystem::file_type::fifo);
}

TEST_F(ConfigFileTest, ShortFileReplacesOnlyWhatItHolds) {
    two_joysticks();
    ControlRecord stored[4];
    std::memcpy(stored, control_records, sizeof stored);
    stored[0].keys[KEY_SHOOT] = 'Q';
    stored[1].keys[KEY_SHOOT] = 'W';
    // The 84 bytes hold the mode, player 1's record and 20 bytes of player 2's. His keys start at
    // byte 28 of the record, so none of them are in the file.
    write_config(0, stored, 4 + 60 + 20);  // player 1 and part of player 2
    // A value set in memory just before the load shows that an incomplete record leaves the
    // player's controls as they were. It neither changes them in part nor brings back the
    // defaults.
    control_records[1].keys[KEY_SHOOT] = 'E';
    cfg_load_controls();
    EXPECT_EQ(control_records[0].keys[KEY_SHOOT], 'Q');
    EXPECT_EQ(control_records[1].keys[KEY_SHOOT], 'E');
}

TEST_F(ConfigFileTest, SavedControlsLoadBack) {
    two_joysticks();
    control_records[2].keys[KEY_TURBO] = 'Z';
    control_records[3].joystick = 1;
    // Player 2 gives up joystick 1 as player 4 takes it, so that no joystick is stored for two
    // players, which the load might settle by changing one.
    control_records[1].joystick = -1;
    display_mode = 6;
    cfg_save();
    EXPECT_EQ(std::filesystem::file_size(data("config.cfg")), 244u);
    EXPECT_EQ(other_files({"config.cfg", "Music"}), std::vector<std::string>{});
    ControlRecord saved[4];
    std::memcpy(saved, control_records, sizeof saved);

    // The defaults are put back first, so that the changed values can only have come from the
    // file.
    input_init();
    cfg_load_mode();
    cfg_load_controls();
    EXPECT_EQ(start_display_mode, 6);
    EXPECT_EQ(std::memcmp(saved, control_records, sizeof saved), 0);
}

TEST_F(ConfigFileTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
    two_joysticks();
    write_file(data("config.cfg"), {6, 0, 0, 0});
    // A temporary of a save killed half-way, and names only like one.
    write_file(data("config.cfg.skybrawl-save-a1B2c3"), {1});
    // These two must survive: one has five characters at its end where a temporary's name has six,
    // the other lacks the "skybrawl-save-" part. Only the full pattern marks a file that may be
    // deleted.
    write_file(data("config.cfg.skybrawl-save-a1B2c"), {2});
    write_file(data("config.cfg.a1B2c3"), {3});
    cfg_load_mode();
    // Only names outside the list are returned, so an empty result means that loading the mode
    // removed the left-over temporary.
    EXPECT_EQ(other_files({"config.cfg", "config.cfg.skybrawl-save-a1B2c", "config.cfg.a1B2c3", "Music"}),
              std::vector<std::string>{});

    // Writes beyond 100 bytes fail, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") and does
    // not end the process.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; a lowered hard limit could not be raised again without
    // privilege. The 244 bytes of a save do not fit in 100.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    display_mode = 0;
    cfg_save();
    // The limit holds for the whole process, so it is lifted before the checks: a failed ASSERT
    // returns at once and would leave it on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(pf->message_boxes.size(), 1u);
    EXPECT_EQ(pf->message_boxes[0].caption, "ZBL SKYBRAWL");
    EXPECT_EQ(pf->message_boxes[0].text,
              "Unable to save the display mode and the controls to config.cfg: File too large. The configuration "
              "file on disk has not been changed.");
    EXPECT_EQ(read_file(data("config.cfg")), (std::vector<u8>{6, 0, 0, 0}));

    // With no file on disk there is no file to speak of.
    std::filesystem::remove(data("config.cfg"));
    setrlimit(RLIMIT_FSIZE, &small);
    cfg_save();
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(pf->message_boxes.size(), 2u);
    EXPECT_EQ(pf->message_boxes[1].text, "Unable to save the display mode and the controls to config.cfg: File too large.");
    // The failed save must not leave a partly written config.cfg where there was none.
    EXPECT_FALSE(std::filesystem::exists(data("config.cfg")));
}

// A file the player cannot read (mode 000) keeps his key bindings: it is
// kept aside, not overwritten with the defaults.
TEST_F(ConfigFileTest, AConfigurationThatCannotBeReadIsKeptAsideBeforeTheSave) {
    ControlRecord stored[4];
    std::memcpy(stored, control_records, sizeof stored);
    stored[0].keys[KEY_SHOOT] = 'Q';
    write_config(6, stored);
    // The bytes are read while the file is still open to its owner, for the comparison with the
    // copy kept aside.
    const std::vector<u8> old = read_file(data("config.cfg"));
    namespace fs = std::filesystem;
    fs::permissions(data("config.cfg"), fs::perms::none);
    fs::permissions(dir / "GameData", fs::perms::all);  // the other user saves there
    const auto run = run_as_other_user([] {
        input_init();
        cfg_load_mode();
        cfg_load_controls();
        display_mode = start_display_mode;
        // Success needs both a save that worked and a 'Q' that was not loaded; the second shows
        // that the file was indeed closed to this user.
        return cfg_save() && control_records[0].keys[KEY_SHOOT] != 'Q' ? 0 : 1;
    });
    if (!run) GTEST_SKIP() << "no user to whom a file of mode 000 is closed";
    EXPECT_EQ(run->code, 0);
    EXPECT_EQ(run->err, "skybrawl: GameData/config.cfg: Permission denied" + KEPT_LATER);
    // The file kept aside still has mode 000, so it must be made readable before its bytes can be
    // compared.
    fs::permissions(data("config.cfg.bad"), fs::perms::owner_read);
    EXPECT_EQ(read_file(data("config.cfg.bad")), old);
    EXPECT_EQ(fs::file_size(data("config.cfg")), CONFIG_FILE_SIZE);
    EXPECT_EQ(other_files({"config.cfg", "config.cfg.bad", "Music"}), std::vector<std::string>{});
}

// A config.cfg that is a link to the player's own file: saved there, the
// link kept; and when that file's folder cannot be written, not saved.
TEST_F(ConfigFileTest, AConfigurationThatIsALinkIsSavedWhereItLeads) {
    namespace fs = std::filesystem;
    const fs::path mine = dir / "settings" / "keys.cfg";
    ControlRecord stored[4];
    std::memcpy(stored, control_records, sizeof stored);
    write_config(6, stored);
    fs::create_directories(mine.parent_path());
    fs::rename(data("config.cfg"), mine);
    // A relative link is resolved from the folder it is in, GameData, and so leads to settings
    // beside it.
    fs::create_symlink("../settings/keys.cfg", data("config.cfg"));

    cfg_load_mode();
    cfg_load_controls();
    EXPECT_EQ(start_display_mode, 6);
    control_records[1].keys[KEY_PASS] = 'W';
    display_mode = 4;
    EXPECT_TRUE(cfg_save());
    // A save that simply renamed a new file onto config.cfg would have replaced the link; here it
    // must still lead to the same place.
    EXPECT_EQ(fs::read_symlink(data("config.cfg")), "../settings/keys.cfg");
    EXPECT_EQ(fs::file_size(mine), CONFIG_FILE_SIZE);
    input_init();
    cfg_load_mode();
    cfg_load_controls();
    EXPECT_EQ(start_display_mode, 4);
    EXPECT_EQ(control_records[1].keys[KEY_PASS], 'W');

    const std::vector<u8> saved = read_file(mine);
    // GameData is open to the other user, so the save can only fail because of the folder the link
    // leads to. A save that replaced the link would succeed and be noticed.
    fs::permissions(dir / "GameData", fs::perms::all);
    fs::permissions(mine.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto run = run_as_other_user([this] {
        display_mode = 0;
        const bool ok = cfg_save();
        return !ok && pf->message_boxes.size() == 1 &&
                       pf->message_boxes[0].text ==
                           "Unable to save the display mode and the controls to config.cfg: Permission denied. The "
                           "configuration file on disk has not been changed."
                   ? 0
                   : 1;
    });
    // The folder is opened again before the skip and the checks, since its contents could
    // otherwise not be removed by an ordinary user.
    fs::permissions(mine.parent_path(), fs::perms::owner_all);
    if (!run) GTEST_SKIP() << "no user to whom a folder of mode 555 is closed";
    EXPECT_EQ(run->code, 0) << run->err;
    EXPECT_EQ(fs::read_symlink(data("config.cfg")), "../settings/keys.cfg");
    EXPECT_EQ(read_file(mine), saved);
}

// A config.cfg that is a link to something other than a regular file (here
// a FIFO no one writes to) is never saved through: start-up says so, and
// each save says why it was not made.
TEST_F(ConfigFileTest, AConfigurationThatIsALinkToNoFileIsNotSavedThrough) {
    namespace fs = std::filesystem;
    const fs::path fifo = dir / "settings" / "keys.cfg";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("../settings/keys.cfg", data("config.cfg"));
    testing::internal::CaptureStderr();
    cfg_load_mode();
    cfg_load_controls();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skybrawl: GameData/config.cfg: not a regular file; the default display mode and controls are used, and "
              "the file is not saved over: it is a link to something other than a regular file\n");
    // Unlike a FIFO that is config.cfg itself, one behind a link is not moved aside: the save is
    // refused, and link and FIFO stay as they are.
    EXPECT_FALSE(cfg_save());
    ASSERT_EQ(pf->message_boxes.size(), 1u);
    EXPECT_EQ(pf->message_boxes[0].text,
              "Unable to save the display mode and the controls to config.cfg, as it is a link to something other "
              "than a regular file. The configuration file on disk has not been changed.");
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::read_symlink(data("config.cfg")), "../settings/keys.cfg");
    EXPECT_EQ(other_files({"config.cfg", "Music"}), std::vector<std::string>{});
    // The FIFO is the only entry in its folder, so the refused save left no temporary there
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(fifo.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, MissingMusicAsksForTheCd) {
    std::filesystem::remove(data("Music"));
    std::filesystem::path cd = dir / "cd";
    std::filesystem::create_directories(cd / "GameData" / "Music");
    // The source gives one CD root, with a slash at its end, and cd_root is expected to take it in
    // just that form.
    cd_set_root_source([&] { return std::optional<std::vector<std::string>>({cd.string() + "/"}); });

    // One answer is enough: after the first Retry the music is found on the CD and nothing more is
    // asked.
    pf->message_box_answers = {MsgBoxResult::retry};
    cfg_load_mode();
    ASSERT_EQ(pf->message_boxes.size(), 1u);
    EXPECT_EQ(pf->message_boxes[0].caption, "ZBL SKYBRAWL");
    EXPECT_EQ(pf->message_boxes[0].buttons, MsgBoxButtons::retry_cancel);
    EXPECT_EQ(pf->message_boxes[0].text,
              "Unable to locate music files.  Please insert game CD and select \"Retry\".\n\n"
              "\tSelecting \"Cancel\" may continue game without music.");
    EXPECT_EQ(cd_root, cd.string() + "/");

    // No CD with music: Retry asks again, Cancel goes on without music.
    std::filesystem::remove_all(cd);
    // The root found before is forgotten, so that the search starts anew; the source still names
    // the CD folder, which is now gone.
    cd_root.clear();
    pf->message_boxes.clear();
    pf->message_box_answers = {MsgBoxResult::retry, MsgBoxResult::retry, MsgBoxResult::cancel};
    cfg_load_mode();
    EXPECT_EQ(pf->message_boxes.size(), 3u);
}

}  // namespace
