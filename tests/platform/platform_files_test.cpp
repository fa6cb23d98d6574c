/*
 * Exercises the platform layer where it meets the system: parsing of a mount table, file
 * attributes, the registry kept in a file, and the choice of platform by the environment. Tests
 * that write files do so in a temporary folder of their own, and stored values are read back
 * through a second registry on the same path. Environment variables belong to the whole process,
 * so the tests that set them put them back or unset them before they end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "tests/eventually.h"

namespace {
namespace fs = std::filesystem;

// The process id and test name keep test programs that run side by side out of each other's
// folder. It must be made inside a running test, as current_test_info() is null outside one. The
// destructor cleans up after a failed ASSERT too, since that only returns from the test.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("sb_platform_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

TEST(Drives, MountsTableInOrderWithCdromsByFileSystem) {
    // In this table a blank or backslash within a field is a backslash and three octal digits:
    // \040 is 32, a blank, and \134 is 92, a backslash.
    const char* mounts =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
        "/dev/sr1 /media/My\\040Disc udf ro 0 0\n"
        "\n"
        "/dev/loop0 /mnt/back\\134slash iso9660 ro 0 0\n";
    // Each folder ends in exactly one slash, so "/" stays and "/proc" gains one. The file system
    // decides the type, not the device: /dev/loop0 with iso9660 is a CD-ROM. The empty line gives
    // no drive.
    std::vector<Drive> want = {{"/", DriveType::fixed},
                               {"/proc/", DriveType::fixed},
                               {"/media/cdrom0/", DriveType::cdrom},
                               {"/media/My Disc/", DriveType::cdrom},
                               {"/mnt/back\\slash/", DriveType::cdrom}};
    EXPECT_EQ(drives_from_mounts(mounts), want);
    EXPECT_TRUE(drives_from_mounts("").empty());
}

TEST(Files, AttributesTellFilesFoldersAndAbsence) {
    TempDir d;
    std::ofstream(d.path / "f.bin") << "x";
    EXPECT_EQ(file_attributes((d.path / "f.bin").string()), file_attr::normal);
    auto dir = file_attributes(d.path.string());
    ASSERT_TRUE(dir);
    EXPECT_TRUE(*dir & file_attr::directory);
    EXPECT_FALSE(file_attributes((d.path / "missing").string()));
    // An empty path counts as absent, not as the current folder.
    EXPECT_FALSE(file_attributes(""));
}

TEST(Registry, FileValuesSurviveANewInstanceWithAwkwardText) {
    TempDir d;
    std::string path = (d.path / "sub" / "registry").string();
    // The backslash, tab, line break and equals sign could each be taken for structure in a text
    // file, yet must come back unchanged.
    const std::string awkward = "C:\\Games\tSky\nbrawl=1";
    {
        // This instance is gone before the second one opens, so the values read there come from
        // the file. The folder "sub" does not exist yet; the first set has to make it.
        FileRegistry r(path);
        EXPECT_FALSE(r.get("Software\\Skybrawl", "Path"));
        ASSERT_TRUE(r.set("Software\\Skybrawl", "Path", awkward));
        ASSERT_TRUE(r.set("Software\\Skybrawl", "Installed", "1"));
        ASSERT_TRUE(r.set("Software\\Skybrawl", "Installed", "2"));
    }
    FileRegistry again(path);
    EXPECT_EQ(again.get("Software\\Skybrawl", "Path"), awkward);
    EXPECT_EQ(again.get("Software\\Skybrawl", "Installed"), "2");
    EXPECT_FALSE(again.get("Software\\Other", "Path"));
}

// What lies beside the registry under a name a careless writer might use
// is neither waited on nor written through: a FIFO no one reads (a writer
// that opens it waits for good) and a symlink to another file.
TEST(Registry, ASetNeitherWaitsOnNorWritesThroughWhatLiesBesideTheFile) {
    TempDir d;
    const std::string path = (d.path / "registry").string();
    const fs::path target = d.path / "target";
    std::ofstream(target) << "not the registry's";
    struct Case {
        const char* what;
        fs::file_type type;
    } cases[] = {{"FIFO", fs::file_type::fifo}, {"symlink", fs::file_type::symlink}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second round could read back the value the first one stored and pass
        // without a working set.
        fs::remove(path);
        const fs::path beside = path + ".new";
        if (c.type == fs::file_type::fifo) ASSERT_EQ(::mkfifo(beside.c_str(), 0600), 0);
        else fs::create_symlink(target, beside);
        FileRegistry r(path);
        // Run on another thread, so that a set that blocks can be noticed and freed from this one.
        auto set = std::async(std::launch::async, [&r] { return r.set("Software\\Skybrawl", "Path", "/games"); });
        int reader = -1;
        if (set.wait_for(kGenerousWait) != std::future_status::ready) {
            // A reader lets the waiting writer go, so that the test can end.
            reader = ::open(beside.c_str(), O_RDONLY | O_NONBLOCK);
            ADD_FAILURE() << "the set waited on the FIFO";
        }
        // Asked only after the rescue above, as get() would wait for a blocked writer without end.
        EXPECT_TRUE(set.get());
        // Closed only when the set is over: writing to a FIFO whose last reader has gone raises
        // SIGPIPE.
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(FileRegistry(path).get("Software\\Skybrawl", "Path"), "/games");
        // symlink_status looks at the link itself; status would follow it and report the target's
        // type.
        EXPECT_EQ(fs::symlink_status(beside).type(), c.type);
        std::ifstream t(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(t), {}), "not the registry's");
        // Nothing else is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 3);
        fs::remove(beside);
    }
}

// A set that fails leaves errno saying why, for the message that tells it.
TEST(Registry, AFailedSetSaysWhyInErrno) {
    TempDir d;
    std::ofstream(d.path / "file") << "x";
    const fs::path fifo = d.path / "fifo", large = d.path / "large";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(large).close();
    // Makes the empty file one byte longer than the limit without writing its content.
    fs::resize_file(large, REGISTRY_FILE_MAX + 1);
    struct Case {
        fs::path path;
        int error;
    };
    // No one writes to the FIFO, so it has to be refused and not waited on. The last path leads
    // through a plain file as if it were a folder.
    std::vector<Case> cases = {{d.path, EISDIR}, {fifo, EINVAL}, {large, EFBIG}, {d.path / "file/registry", ENOTDIR}};
    // A kernel attribute file says 4096 bytes and holds a few: a read that
    // ends early, which has no reason of its own.
    const fs::path short_read = "/sys/devices/system/cpu/online";
    std::ifstream attribute(short_read);
    const std::string held{std::istreambuf_iterator<char>(attribute), {}};
    std::error_code ec;
    // Added only where the file exists and states more bytes than it gives, such as 4096 against
    // the 4 of "0-7\n". Elsewhere the other cases still run.
    if (const auto size = fs::file_size(short_read, ec); !ec && size > held.size()) cases.push_back({short_read, EIO});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared so that the error of the case before cannot pass for this one's.
        errno = 0;
        // The registry is a temporary and is destroyed before errno is read, so its destructor
        // must not disturb the value either.
        EXPECT_FALSE(FileRegistry(c.path.string()).set("Software\\Skybrawl", "Path", "/games"));
        EXPECT_EQ(errno, c.error);
    }
}

TEST(Registry, LivesInTheUserConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because setenv may invalidate the text that getenv points to. The pointer still
    // tells unset from empty when the variable is put back.
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(user_registry_path(), "/tmp/cfg/skybrawl/registry");
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(PlatformInit, ChosenByTheEnvironment) {
    ::setenv("SKYBRAWL_PLATFORM", "headless", 1);
    EXPECT_EQ(platform_init().kind(), PlatformKind::headless);
    EXPECT_EQ(platform_kind(), PlatformKind::headless);
    ::setenv("SKYBRAWL_PLATFORM", "nonsense", 1);
    // An unknown name is an error; it does not fall back to a default platform.
    EXPECT_THROW(platform_init(), std::invalid_argument);
    ::unsetenv("SKYBRAWL_PLATFORM");
    platform_shutdown();
}

}  // namespace
