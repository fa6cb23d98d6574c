// Saving files whole beside other copies of the program, other people's
// files and symbolic links, with real files in a fresh folder.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/file_replace.h"

// Seams in the C library's calls, for what another copy of the program or
// another file system brings; each does nothing until a test sets it.
namespace seams {
// Names that another copy of the program takes (writing its own file
// there) right after this one has looked and found them free.
std::set<std::string> taken_after_check;
const std::string OTHER_COPYS = "the other copy's";
// Every hard link is refused, as on a file system without them.
bool no_hard_links = false;
}  // namespace seams

extern "C" {
int lstat(const char* path, struct stat* st) noexcept {
    if (seams::taken_after_check.erase(path)) {
        std::ofstream(path, std::ios::binary) << seams::OTHER_COPYS;
        errno = ENOENT;
        return -1;
    }
    static const auto next = reinterpret_cast<int (*)(const char*, struct stat*)>(::dlsym(RTLD_NEXT, "lstat"));
    return next(path, st);
}

int link(const char* from, const char* to) noexcept {
    if (seams::no_hard_links) {
        errno = EPERM;
        return -1;
    }
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
    return next(from, to);
}
}  // extern "C"

namespace {
namespace fs = std::filesystem;

struct FileReplaceTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_replace_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override {
        seams::taken_after_check.clear();
        seams::no_hard_links = false;
        fs::remove_all(dir);
    }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // What the regular file at p holds (a FIFO is not waited on).
    static std::string read(const fs::path& p) {
        if (!fs::is_regular_file(fs::symlink_status(p))) return "(no file)";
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

// A save follows a link only to a regular file, or to a name nothing has
// yet. A link to a folder, a FIFO or a device is refused by every kind of
// save, and nothing on either end of it is touched.
TEST_F(FileReplaceTest, ALinkIsSavedThroughOnlyToARegularFile) {
    const fs::path data = dir / "GameData", elsewhere = dir / "elsewhere", file = data / "RECORD.bin";
    struct Case {
        const char* what;
        fs::path target;
        std::function<void(const fs::path&)> make;  // null: a name nothing has, or the system's own
        bool saved;
    } cases[] = {
        {"a regular file", elsewhere / "mine.bin", [](const fs::path& p) { write(p, "old"); }, true},
        {"a name not yet there", elsewhere / "new.bin", nullptr, true},
        {"a folder", elsewhere / "folder",
         [](const fs::path& p) {
             fs::create_directory(p);
             write(p / "inside", "inside");
         },
         false},
        {"a FIFO", elsewhere / "fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        // A node of the null device's kind, made here so that no fault of
        // a save can ever replace the system's own: only root can.
        {"a device", elsewhere / "device",
         [](const fs::path& p) {
             ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0) << std::strerror(errno);
         },
         false},
    };
    using Save = FileSave (*)(const std::string&, std::span<const std::uint8_t>, mode_t);
    const std::pair<const char*, Save> calls[] = {
        {"replaced", file_replace}, {"keeping the old", file_replace_keeping_old}, {"a kept copy", file_keep_copy}};
    // The names beside the target that begin with its own, as those of a
    // save's temporaries and kept copies do.
    auto beside = [](const fs::path& target) {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(target.parent_path()))
            if (e.path().filename().string().rfind(target.filename().string(), 0) == 0)
                out.insert(e.path().filename().string());
        return out;
    };
    const fs::path probe = dir / "probe-device";
    const bool can_make_devices = ::mknod(probe.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
    fs::remove(probe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.target.filename() == "device" && !can_make_devices) continue;
        for (const auto& [call, save] : calls) {
            SCOPED_TRACE(call);
            fs::remove_all(data);
            fs::remove_all(elsewhere);
            fs::create_directories(data);
            fs::create_directories(elsewhere);
            if (c.make) c.make(c.target);
            fs::create_symlink(c.target, file);
            const std::set<std::string> names_before = beside(c.target);
            struct stat before {};
            ::lstat(c.target.c_str(), &before);

            const FileSave s = save(file.string(), bytes("new"), 0600);
            EXPECT_EQ(fs::read_symlink(file), c.target);
            EXPECT_EQ(names(data), std::set<std::string>{"RECORD.bin"});
            const fs::path kept = fs::path(c.target) += ".bad";
            if (c.saved) {
                ASSERT_TRUE(s.saved()) << std::strerror(s.error);
                const bool keeps_old = save == file_replace_keeping_old && c.make;
                EXPECT_EQ(s.kept_as, save == file_keep_copy || keeps_old ? kept.string() : "");
                const char* const untouched = c.make ? "old" : "(no file)";
                EXPECT_EQ(read(c.target), save == file_keep_copy ? untouched : "new");
                EXPECT_EQ(read(kept), save == file_keep_copy ? "new" : keeps_old ? "old" : "(no file)");
                continue;
            }
            EXPECT_FALSE(s.saved());
            EXPECT_EQ(s.refused, FileSave::Refused::link_to_other);
            EXPECT_EQ(s.kept_as, "");
            EXPECT_EQ(beside(c.target), names_before);
            struct stat after {};
            ASSERT_EQ(::lstat(c.target.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            if (S_ISDIR(after.st_mode)) {
                EXPECT_EQ(read(c.target / "inside"), "inside");
            }
        }
    }
}

// Another copy of the program on the same folder takes each kept name this
// one has just found free (as it keeps the same damaged file, a moment
// ahead): the name goes to whoever took it first, and this copy keeps its
// file under the next free one, never over the other's.
TEST_F(FileReplaceTest, AKeptNameTakenByAnotherCopyIsNeverWrittenOver) {
    const fs::path file = dir / "RECORD.bin";
    enum class Kind { file, fifo, folder };
    struct Case {
        const char* what;
        Kind kind;
        bool no_hard_links;
        bool keep_copy;  // file_keep_copy
    } cases[] = {
        {"a second name", Kind::file, false, false},
        {"a copy", Kind::file, true, false},
        {"a folder, moved", Kind::folder, false, false},
        {"a FIFO without hard links, moved", Kind::fifo, true, false},
        {"a kept copy of the file as it was", Kind::file, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        if (c.kind == Kind::fifo) ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (c.kind == Kind::folder) fs::create_directory(file);
        else write(file, "damaged");
        seams::no_hard_links = c.no_hard_links;
        seams::taken_after_check = {file.string() + ".bad", file.string() + ".bad1"};

        const FileSave s = c.keep_copy ? file_keep_copy(file.string(), bytes("as it was"), 0600)
                                       : file_replace_keeping_old(file.string(), bytes("new"), 0600);
        ASSERT_TRUE(s.saved()) << std::strerror(s.error);
        EXPECT_EQ(s.kept_as, file.string() + ".bad2");
        EXPECT_EQ(read(dir / "RECORD.bin.bad"), seams::OTHER_COPYS);
        EXPECT_EQ(read(dir / "RECORD.bin.bad1"), seams::OTHER_COPYS);
        if (c.keep_copy) {
            EXPECT_EQ(read(dir / "RECORD.bin.bad2"), "as it was");
            EXPECT_EQ(read(file), "damaged");
        } else {
            const fs::file_type kept = fs::symlink_status(dir / "RECORD.bin.bad2").type();
            if (c.kind == Kind::fifo) EXPECT_EQ(kept, fs::file_type::fifo);
            else if (c.kind == Kind::folder) EXPECT_EQ(kept, fs::file_type::directory);
            else EXPECT_EQ(read(dir / "RECORD.bin.bad2"), "damaged");
            EXPECT_EQ(read(file), "new");
        }
        EXPECT_EQ(names(dir),
                  (std::set<std::string>{"RECORD.bin", "RECORD.bin.bad", "RECORD.bin.bad1", "RECORD.bin.bad2"}));
    }
}

// Without hard links the file is kept by a copy; when the copy fails (here
// past the file-size limit, as on a full disk) the file stays where it is,
// whole, and the save does not take its place: nothing else keeps it. With
// every kept name taken, the oldest kept copy stays too.
TEST_F(FileReplaceTest, AFileWhoseCopyFailsIsLeftInItsPlaceAndNotSavedOver) {
    const fs::path file = dir / "RECORD.bin";
    const std::string damaged(1000, 'd');
    seams::no_hard_links = true;
    for (const bool every_name_taken : {false, true}) {
        SCOPED_TRACE(every_name_taken ? "every kept name taken" : "a kept name free");
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        write(file, damaged);
        std::set<std::string> there = {"RECORD.bin"};
        for (int n = 0; every_name_taken && n < FILE_KEPT_NAMES; ++n) {
            write(file_kept_name(file.string(), n), std::to_string(n));
            there.insert(fs::path(file_kept_name(file.string(), n)).filename().string());
        }
        const auto ignored = ::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 100;  // room for the new file, not for the copy
        ::setrlimit(RLIMIT_FSIZE, &small);
        const FileSave s = file_replace_keeping_old(file.string(), bytes("new"), 0600);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, ignored);

        EXPECT_EQ(s.error, EFBIG);
        EXPECT_EQ(s.refused, FileSave::Refused::not_kept);
        EXPECT_EQ(s.kept_as, "");
        EXPECT_EQ(read(file), damaged);
        EXPECT_EQ(names(dir), there);
        for (int n = 0; every_name_taken && n < FILE_KEPT_NAMES; ++n)
            EXPECT_EQ(read(file_kept_name(file.string(), n)), std::to_string(n));
    }
}

// With every kept name a folder, which is never removed, the save goes on
// without a kept copy; a copy of its own is then not kept at all.
TEST_F(FileReplaceTest, WithEveryKeptNameAFolderTheSaveGoesOnWithoutAKeptCopy) {
    const fs::path file = dir / "RECORD.bin";
    write(file, "damaged");
    for (int n = 0; n < FILE_KEPT_NAMES; ++n) fs::create_directory(file_kept_name(file.string(), n));
    const FileKeeping plan = file_keeping(file.string());
    EXPECT_EQ(plan.target.error, 0);
    EXPECT_EQ(plan.kept.kind, KeptName::Kind::none);

    const FileSave copy = file_keep_copy(file.string(), bytes("as it was"), 0600);
    EXPECT_EQ(copy.refused, FileSave::Refused::no_kept_name);
    EXPECT_EQ(read(file), "damaged");
    const FileSave s = file_replace_keeping_old(file.string(), bytes("new"), 0600);
    ASSERT_TRUE(s.saved()) << std::strerror(s.error);
    EXPECT_EQ(s.kept_as, "");
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(names(dir).size(), 1u + FILE_KEPT_NAMES);
    for (int n = 0; n < FILE_KEPT_NAMES; ++n) EXPECT_TRUE(fs::is_empty(file_kept_name(file.string(), n)));
}

}  // namespace

// A kept name is read back as the number file_kept_name wrote it with,
// whatever the case of its letters, and nothing else is one.
TEST(FileKeptNames, AreReadBackWhateverTheirCase) {
    for (const int n : {0, 1, 42, FILE_KEPT_NAMES - 1}) {
        EXPECT_EQ(file_kept_number(file_kept_name("RECORD.bin", n), "RECORD.bin"), n);
    }
    EXPECT_EQ(file_kept_number("record.BIN.Bad7", "RECORD.bin"), 7);
    for (const char* other : {"RECORD.bin", "RECORD.bin.", "RECORD.bin.bad07", "RECORD.bin.bad1000",
                              "RECORD.bin.bad-1", "RECORD.bin.bad1x", "RECORD.bin.old", "config.cfg.bad"}) {
        EXPECT_EQ(file_kept_number(other, "RECORD.bin"), std::nullopt) << other;
    }
    EXPECT_TRUE(same_ignoring_case("Config.CFG", "config.cfg"));
    EXPECT_FALSE(same_ignoring_case("config.cfg", "config.cfg.bad"));
    EXPECT_FALSE(same_ignoring_case("conf\xc3\xadg", "CONF\xc3\x8dG"));  // ASCII letters only
}
