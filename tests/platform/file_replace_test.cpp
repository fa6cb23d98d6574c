// Saving files whole beside other copies of the program, other people's
// files and symbolic links, with real files in a fresh folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/file_replace.h"

namespace {
namespace fs = std::filesystem;

struct FileReplaceTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_replace_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static std::set<std::string> names(const fs::path& folder) {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
        return out;
    }
    static std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // A save of path killed while it writes (a write past the file-size
    // limit ends a program that does not ignore SIGXFSZ), in a child
    // process: it leaves its temporary behind.
    static void kill_a_save_half_way(const fs::path& path) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            file_replace(path.string(), std::vector<std::uint8_t>(1000, 7), 0600);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    }
};

TEST_F(FileReplaceTest, TheCleanUpRemovesTheTemporariesOfKilledSavesAndNothingElse) {
    const fs::path file = dir / "RECORD.bin";
    write(file, "records");
    // Names people give their own copies, and those the game gives the
    // damaged files it keeps.
    const std::set<std::string> others = {"RECORD.bin.backup", "RECORD.bin.old001", "RECORD.bin.a1B2c3",
                                          "RECORD.bin.bad",    "RECORD.bin.bad1",   "RECORD.bin.bad100",
                                          "RECORD.bin.bad999", "config.cfg.saved1", "RECORD.binXsaved"};
    for (const std::string& n : others) write(dir / n, n);
    kill_a_save_half_way(file);
    kill_a_save_half_way(file);
    ASSERT_EQ(names(dir).size(), others.size() + 3);  // and the two temporaries

    file_remove_stale_temporaries(file.string());
    std::set<std::string> kept = others;
    kept.insert("RECORD.bin");
    EXPECT_EQ(names(dir), kept);
    for (const std::string& n : others) EXPECT_EQ(read(dir / n), n);
    EXPECT_EQ(read(file), "records");
}

// Another copy of the program started on the same folder cleans up while
// this one saves, again and again: not one save may lose its temporary.
TEST_F(FileReplaceTest, ACleanUpNeverRemovesATemporaryAnotherCopyIsWriting) {
    const fs::path file = dir / "config.cfg";
    const pid_t saver = ::fork();
    if (saver == 0) {
        int failed = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
            if (!file_replace(file.string(), bytes("save " + std::to_string(i)), 0644).saved()) ++failed;
        ::_exit(std::min(failed, 100));
    }
    int status = 0, cleanups = 0;
    while (::waitpid(saver, &status, WNOHANG) == 0) {
        file_remove_stale_temporaries(file.string());
        ++cleanups;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves in " << cleanups << " clean-ups";
    EXPECT_EQ(read(file).rfind("save ", 0), 0u);
    EXPECT_EQ(names(dir), std::set<std::string>{"config.cfg"});
}

TEST_F(FileReplaceTest, AFileThatIsALinkIsSavedWhereTheLinkLeads) {
    const fs::path data = dir / "GameData", elsewhere = dir / "elsewhere";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // in data: name, where it leads
        const char* target;                                      // in elsewhere
        bool exists;
    } cases[] = {
        {"relative", {{"RECORD.bin", "../elsewhere/mine.bin"}}, "mine.bin", true},
        {"absolute", {{"RECORD.bin", (elsewhere / "mine.bin").string()}}, "mine.bin", true},
        {"a link to a link", {{"RECORD.bin", "step"}, {"step", "../elsewhere/mine.bin"}}, "mine.bin", true},
        {"a link to nothing yet", {{"RECORD.bin", "../elsewhere/new.bin"}}, "new.bin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::remove_all(elsewhere);
        fs::create_directories(data);
        fs::create_directories(elsewhere);
        std::set<std::string> links;
        for (const auto& [name, to] : c.links) {
            fs::create_symlink(to, data / name);
            links.insert(name);
        }
        if (c.exists) write(elsewhere / c.target, "old");

        ASSERT_TRUE(file_replace((data / "RECORD.bin").string(), bytes("new"), 0600).saved());
        for (const auto& [name, to] : c.links) EXPECT_EQ(fs::read_symlink(data / name), to);
        EXPECT_EQ(names(data), links);
        EXPECT_EQ(names(elsewhere), std::set<std::string>{c.target});
        EXPECT_EQ(read(elsewhere / c.target), "new");

        // The temporary of a killed save lies beside the target, and the
        // clean-up finds it there.
        kill_a_save_half_way(data / "RECORD.bin");
        EXPECT_EQ(names(elsewhere).size(), 2u);
        file_remove_stale_temporaries((data / "RECORD.bin").string());
        EXPECT_EQ(names(elsewhere), std::set<std::string>{c.target});
        EXPECT_EQ(names(data), links);
    }
}

TEST_F(FileReplaceTest, ALoopOfLinksIsNotSavedThrough) {
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    const FileSave s = file_replace((dir / "a").string(), bytes("new"), 0600);
    EXPECT_EQ(s.error, ELOOP);
    EXPECT_EQ(fs::read_symlink(dir / "a"), "b");
    EXPECT_EQ(fs::read_symlink(dir / "b"), "a");
    EXPECT_EQ(names(dir), (std::set<std::string>{"a", "b"}));
}

}  // namespace
