/*
 * Starts real child processes from small shell scripts and checks what reaches the child, how its
 * end is reported and what errno holds when it cannot start. program_start gives an id, or 0 on
 * failure, and program_wait and program_exit_code take that id.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/programs.h"
#include "tests/eventually.h"

namespace {
namespace fs = std::filesystem;

struct Programs : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_programs_XXXXXX").string();
        // Symlinks in the temporary path are resolved, because the expected folder is compared
        // with what pwd -P prints. mkdtemp writes the final name into tmpl.
        dir = fs::canonical(::mkdtemp(tmpl.data()));
        fs::create_directory(dir / "work");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path script(const std::string& name, const std::string& body, bool executable = true) {
        fs::path p = dir / name;
        // The stream is a temporary and closes with this statement; a script still open for
        // writing could be refused as busy when started.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return p;
    }
    std::string read(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    }
};

// The arguments arrive as they are (no shell splits or expands them), in
// the working folder given.
TEST_F(Programs, ArgumentsAndWorkingFolderReachTheChild) {
    fs::path log = dir / "log";
    // printf repeats its format for each argument, so the count and the arguments each end in a
    // bar. Splitting "two words" would make the count 5.
    fs::path p = script("show", "printf '%s|' \"$#\" \"$@\" > " + log.string() + "\npwd -P >> " + log.string() + "\n");
    ProgramId id = program_start(p, {"two words", "$HOME", ";", "*"}, (dir / "work").string());
    ASSERT_NE(id, 0);
    EXPECT_EQ(program_wait(id), 0u);
    EXPECT_EQ(read(log), "4|two words|$HOME|;|*|" + (dir / "work").string() + "\n");
}

TEST_F(Programs, ExitCodeIsStillActiveUntilTheProgramEnds) {
    // The script runs until this file appears, so the test decides when it ends and the check for
    // a running program cannot come too late.
    fs::path gate = dir / "gate";
    fs::path p = script("wait", "while [ ! -e " + gate.string() + " ]; do sleep 0.02; done\nexit 3\n");
    ProgramId id = program_start(p, {}, dir.string());
    ASSERT_NE(id, 0);
    EXPECT_EQ(program_exit_code(id), kStillActive);
    std::ofstream(gate).put('x');
    std::optional<uint32_t> code;
    eventually([&] { return (code = program_exit_code(id)) != kStillActive; });
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(program_exit_code(id), 3u);   // asked again after it was reaped
    EXPECT_EQ(program_exit_code(0), std::nullopt);
}

TEST_F(Programs, FailedStartsSayWhy) {
    struct Case {
        std::string path, folder;
        int error;
    } cases[] = {
        {(dir / "missing").string(), dir.string(), ENOENT},
        {script("plain", "exit 0\n", false).string(), dir.string(), EACCES},
        {script("fine", "exit 0\n").string(), (dir / "no folder").string(), ENOENT},
    };
    // The third program could run, but its missing working folder must fail the start as well.
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(program_start(c.path, {}, c.folder), 0) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

TEST(ProgramFolder, IsTheFolderOfTheTestProgram) {
    // Holds from whatever folder the tests are run, as long as the test program's file is called
    // test_platform.
    EXPECT_TRUE(fs::exists(fs::path(program_folder()) / "test_platform"));
}

}  // namespace
