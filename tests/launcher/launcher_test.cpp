// The launcher on the headless platform: its early exits, and the buttons
// starting fake programs in a folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/launcher/read_text.h"
#include "launcher/launcher.h"
#include "platform/headless/headless_platform.h"
#include "tests/eventually.h"

namespace {
namespace fs = std::filesystem;


// Waits for the file to hold `text`.
bool wait_for(const fs::path& p, const std::string& text) {
    return eventually([&] { return read_text(p).find(text) != std::string::npos; });
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_launcher_XXXXXX").string();
        dir = fs::canonical(::mkdtemp(tmpl.data()));
        p = &headless_install();
    }
    void TearDown() override {
        std::ofstream(dir / "go").put('x');   // no fake program waits on
        platform_shutdown();
        fs::remove_all(dir);
    }

    // A fake program that writes its arguments and working folder to
    // <name>.log, then ends, after `then` (shell commands).
    void fake(const fs::path& relative, const std::string& then = "") {
        fs::path f = dir / relative;
        fs::create_directories(f.parent_path());
        fs::path log = dir / (f.filename().string() + ".log");
        std::ofstream(f) << "#!/bin/sh\n"
                         << "printf '%s %s\\n' \"$0\" \"$#\" > " << log << "\n"
                         << "pwd -P >> " << log << "\n"
                         << then << "echo end >> " << log << "\n";
        fs::permissions(f, fs::perms::owner_all);
    }
    fs::path log(const std::string& program) const { return dir / (program + ".log"); }
    std::string wait_for_go() const {
        return "while [ ! -e " + (dir / "go").string() + " ]; do sleep 0.02; done\n";
    }

    int32_t run(const std::string& command_line = "") { return launcher_main(dir.string(), command_line); }

    fs::path dir;
    HeadlessPlatform* p = nullptr;
};

// "/UPDATE" ends an installed launcher at once, wherever it stands in the
// command line; otherwise the dialog shows.
TEST_F(Launcher, UpdateEndsAtOnceOnlyWhenInstalled) {
    struct Case {
        bool installed;
        const char* command_line;
        bool dialog;
    } cases[] = {
        {true, "/UPDATE", false},       {true, "-q /UPDATEALL", false}, {true, "", true},
        {true, "/update", true},        {false, "/UPDATE", true},       {false, "", true},
    };
    for (const Case& c : cases) {
        p = &headless_install();
        if (c.installed) p->registry().set(launcher_registry_key, "InstallDir", "/opt/skybrawl");
        EXPECT_EQ(run(c.command_line), 0);
        EXPECT_EQ(p->dialogs.size(), c.dialog ? 1u : 0u) << c.installed << " " << c.command_line;
        EXPECT_TRUE(p->message_boxes.empty());
    }
}

// Only NT 3.51 is refused, with its message and nothing shown after it.
TEST_F(Launcher, RefusesWindowsNt351Only) {
    struct Case {
        SystemVersion version;
        bool refused;
    } cases[] = {
        {{true, 3, 51}, true}, {{true, 4, 0}, false}, {{true, 3, 50}, false},
        {{false, 3, 51}, false}, {{false, 6, 1}, false},
    };
    for (const Case& c : cases) {
        p = &headless_install();
        p->version = c.version;
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(p->dialogs.size(), c.refused ? 0u : 1u);
        ASSERT_EQ(p->message_boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(p->message_boxes[0].text, "Skybrawl Install will not continue.\nWinNT 3.51 is not supported.");
            EXPECT_EQ(p->message_boxes[0].caption, "Skybrawl Install");
        }
    }
}

TEST_F(Launcher, ShowsDialog101) {
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(p->dialogs.size(), 1u);
    const DialogTemplate& d = p->dialogs[0];
    EXPECT_EQ(d.caption, "Welcome to Quenmark's ZBL Skybrawl for Win95");
    EXPECT_EQ(d.width, 304);
    EXPECT_EQ(d.height, 127);
    EXPECT_EQ(d.cancel_id, 2);
    std::vector<std::pair<int32_t, std::string>> buttons;
    for (const DialogControl& c : d.controls)
        if (c.kind == ControlKind::push_button) buttons.push_back({c.id, c.text});
    EXPECT_EQ(buttons, (std::vector<std::pair<int32_t, std::string>>{{1000, "Install &DirectX3"},
                                                                       {1001, "Install &Skybrawl"},
                                                                       {1002, "&Run Skybrawl"},
                                                                       {2, "E&XIT"}}));
    EXPECT_EQ(d.controls[5].text,
              "You may run Skybrawl directly off the CD if you have installed DirectX on your machine.  "
              "HD installation is recommended.");
    EXPECT_FALSE(p->window_exists(launcher_window));
}

// The installer and the game start in the launcher's folder without
// arguments, and the launcher ends without waiting for them.
TEST_F(Launcher, InstallAndRunStartTheirProgramAndEnd) {
    for (auto [button, program] : {std::pair{1001, "z"}, std::pair{1002, "skybrawl"}}) {
        p = &headless_install();
        fake(program, wait_for_go());
        p->dialog_answers = {button};
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(p->dialogs.size(), 1u);
        ASSERT_TRUE(wait_for(log(program), "\n" + dir.string() + "\n")) << read_text(log(program));
        EXPECT_EQ(read_text(log(program)), (dir / program).string() + " 0\n" + dir.string() + "\n");
        std::ofstream(dir / "go").put('x');
        EXPECT_TRUE(wait_for(log(program), "end\n"));
        fs::remove(dir / "go");
    }
}

// The set-up runs in its own folder; the launcher waits for it to end,
// then shows the dialog again.
TEST_F(Launcher, SetupRunsInItsFolderAndTheDialogComesBackAfterIt) {
    fake("directx/redist/directx/dxsetup", wait_for_go());
    p->dialog_answers = {1000, 2};
    // The set-up ends only once it has been seen running.
    std::thread go([&] {
        wait_for(log("dxsetup"), "\n" + (dir / "directx/redist/directx").string() + "\n");
        std::ofstream(dir / "go").put('x');
    });
    EXPECT_EQ(run(), 0);
    go.join();
    EXPECT_EQ(p->dialogs.size(), 2u);
    fs::path setup_dir = dir / "directx/redist/directx";
    EXPECT_EQ(read_text(log("dxsetup")), (setup_dir / "dxsetup").string() + " 0\n" + setup_dir.string() + "\nend\n");
    EXPECT_TRUE(p->message_boxes.empty());
    EXPECT_GE(p->clock, 250u);   // it waited on the main window's timer
}

// A program that is missing or may not be run is named in a message box,
// and the dialog comes back.
TEST_F(Launcher, AFailedStartIsToldAndTheDialogComesBack) {
    fake("z");
    fs::permissions(dir / "z", fs::perms::owner_read);
    struct Case {
        int32_t button;
        fs::path program;
        const char* reason;
    } cases[] = {
        {1000, dir / "directx/redist/directx/dxsetup", "No such file or directory"},
        {1001, dir / "z", "Permission denied"},
        {1002, dir / "skybrawl", "No such file or directory"},
    };
    for (const Case& c : cases) {
        p = &headless_install();
        p->dialog_answers = {c.button, 2};
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(p->dialogs.size(), 2u);
        ASSERT_EQ(p->message_boxes.size(), 1u);
        EXPECT_EQ(p->message_boxes[0].caption, "Skybrawl Install");
        EXPECT_EQ(p->message_boxes[0].text,
                  "Skybrawl Install cannot start\n" + c.program.string() + "\n(" + c.reason + ").");
    }
    EXPECT_FALSE(fs::exists(log("z")));
}

}  // namespace
