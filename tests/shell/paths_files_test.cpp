#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/platform_base.h"
#include "shell/file_open.h"
#include "shell/files.h"
#include "shell/paths.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh folder that is the current directory, with a
// fake list of CD-ROM roots.
class DataPaths : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sb_paths_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);
        cd_root.clear();
        cd_set_root_source([this] { return roots_; });
    }
    void TearDown() override {
        cd_set_root_source({});
        cd_root.clear();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    static void touch(const fs::path& p, const std::string& text = "x") {
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string cd(const char* name) {
        const fs::path p = dir_ / name;
        fs::create_directories(p);
        return p.string() + "/";
    }

    fs::path dir_, old_;
    std::optional<std::vector<std::string>> roots_ = std::vector<std::string>{};
};

TEST_F(DataPaths, DiskBeforeCdAndTheCdThatHoldsTheData) {
    const std::string cd1 = cd("cd1"), cd2 = cd("cd2");
    touch(cd2 + "GameData/SND.bin");
    touch(cd2 + "GameData/gHD.bin");
    touch("GameData/gHD.bin");
    roots_ = std::vector<std::string>{cd1, cd2};

    const std::string* root = cd_find_drive("GameData");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(*root, cd2);
    EXPECT_EQ(cd_root, cd2);
    EXPECT_EQ(path_find_data("gHD.bin"), "GameData/gHD.bin");
    EXPECT_EQ(path_find_data("SND.bin"), cd2 + "GameData/SND.bin");
    EXPECT_EQ(path_find_data("Glob.bin"), "");
    EXPECT_EQ(path_cd_data("Glob.bin"), cd2 + "GameData/Glob.bin");
    EXPECT_EQ(path_disk_data("config.cfg"), "GameData/config.cfg");

    // Without a path any CD-ROM root will do: the first.
    EXPECT_EQ(*cd_find_drive(nullptr), cd1);
}

TEST_F(DataPaths, NoCdOrNoDriveList) {
    touch("GameData/Glob.bin");
    roots_ = std::vector<std::string>{cd("empty")};
    ASSERT_NE(cd_find_drive("GameData"), nullptr);
    EXPECT_EQ(cd_root, "");
    EXPECT_EQ(path_find_data("Glob.SLZ"), "");
    EXPECT_EQ(path_find_data("Glob.bin"), "GameData/Glob.bin");

    roots_ = std::nullopt;
    cd_root = "stale/";
    EXPECT_EQ(cd_find_drive("GameData"), nullptr);
    EXPECT_EQ(cd_root, "");
}

TEST_F(DataPaths, ComponentsMatchWithoutRegardToCase) {
    touch("gamedata/plyrfrms/PFRAMOFS.MRG");
    touch("gamedata/record.bin");
    fs::create_directories("gamedata/MUSIC");
    const std::string cd1 = cd("cd");
    touch(cd1 + "GAMEDATA/Music/song_001.pcm");
    roots_ = std::vector<std::string>{cd1};
    ASSERT_NE(cd_find_drive("GameData"), nullptr);
    EXPECT_EQ(cd_root, cd1);

    EXPECT_EQ(path_find_data("PlyrFrms\\PFramOFS.mrg"), "gamedata/plyrfrms/PFRAMOFS.MRG");
    EXPECT_EQ(path_find_data("Music"), "gamedata/MUSIC");
    EXPECT_EQ(path_find_data("MUSIC\\SONG_001.PCM"), cd1 + "GAMEDATA/Music/song_001.pcm");
    // Writing goes to the file that is there, or a new one in the folder.
    EXPECT_EQ(path_disk_data("RECORD.bin"), "gamedata/record.bin");
    EXPECT_EQ(path_disk_data("config.cfg"), "gamedata/config.cfg");
    EXPECT_TRUE(path_exists("gamedata/MUSIC"));
}

TEST_F(DataPaths, OverlongPathsAreRefused) {
    const std::string name(300, 'a');
    touch("GameData/x");
    EXPECT_EQ(path_find_data(name), "");
    EXPECT_EQ(path_disk_data(name), "");
    // 9 + 250 = 259 characters still fit.
    const std::string fits(250, 'b');
    EXPECT_EQ(path_disk_data(fits).size(), 259u);
    EXPECT_EQ(path_disk_data(fits + "c"), "");
    roots_ = std::vector<std::string>{"/" + std::string(255, 'r') + "/"};
    ASSERT_NE(cd_find_drive("GameData"), nullptr);
    EXPECT_EQ(cd_root, "");
}

// The game is an installed one when its folder holds the install file: it
// keeps the player's files in the data folder that file names (relative to
// it, made for him alone, with its marker), decided once for the run; any
// other game in its GameData. A line of this install's form is relative to
// the install as laid down, where that is this folder, else as its starter
// named it (PWD, when that is this folder: here a link to it); where these
// and the install as the system resolves it lead to different folders, the
// one that is a data folder already is the one. A line of an install from
// before is relative to the install as the system resolves it. An install
// file that is not one or whose lines are damaged, one an install holds
// locked, or a data folder that was not made for the player's files (it
// holds a file of his, which the letter-case-blind match would find, or
// something else where its marker goes) keeps the game from starting,
// saying why and where, and nothing is written; a data folder that cannot
// be made lets it play keeping nothing, and nothing is left of it. Each
// case in a process of its own, as each decides once.
TEST_F(DataPaths, AnInstallKeepsThePlayersFilesWhereItsInstallFileSays) {
    const fs::path top = fs::canonical(dir_);
    const std::string data = (top / "share/sky").string(), named = (top / "named/share/sky").string();
    const std::string install = (top / "install").string();
    const std::string not_made = "The data folder " + data + " that " + install +
                                 "/skybrawl.install names was not made for the player's records and settings (it "
                                 "holds no .skybrawl-data), and the game writes nothing in it: install the game again.";
    // A data folder of 5,000 bytes, and the first folder on the way to it
    // whose name is too long for the system.
    std::string deep = "../share/deep";
    while (deep.size() < 5000) deep += "/a";
    const std::string deep_folder = (top / "install" / deep).lexically_normal().string();
    const std::string too_long = deep_folder.substr(0, deep_folder.find('/', PATH_MAX));
    struct Case {
        const char* what;
        std::string install_file;  // "TOP" for the test's folder; empty: none
        std::string records;       // where the records are; empty: nowhere
        std::string refused = {}, unkept = {};
        bool locked = false;         // held by an install
        bool data_a_file = false;    // share/sky a file, where a folder is to be made
        bool data_players = false;   // share/sky a folder of the player's, holding his Config.cfg
        bool named_by_link = false;  // PWD names the install by a link to it, named/install
        // Data folders made and marked before, under the test's folder,
        // where other/install is always another folder.
        std::vector<const char*> data_folders = {};
        const char* not_there = nullptr;  // a folder none is made in
        bool marker_a_folder = false;     // share/sky a folder whose marker is a folder
        // HOME is home, whose .local/lib/skybrawl, where an installer lays
        // it, is a link to the install.
        bool in_a_home = false;
    } cases[] = {
        {"no install file", "", "GameData/RECORD.bin"},
        {"an install file", "Skybrawl install\ndata-as-named ../share/sky\nfile 1 0 skybrawl\n", data + "/RECORD.bin"},
        {"a data folder with a blank and a newline", "Skybrawl install\ndata-as-named ../share/sky%20a%0Ab\n",
         data + " a\nb/RECORD.bin"},
        // Started in the install through a link to it: the folder the
        // install names as it was laid down, no other made; laid down
        // through the link, the folder named through it.
        {"a line named through a link", "Skybrawl install\ndata-as-named ../share/sky\nlaid-at TOP/install\n",
         data + "/RECORD.bin", {}, {}, false, false, false, true, {}, "named/share"},
        {"a line laid down through a link", "Skybrawl install\ndata-as-named ../share/sky\nlaid-at TOP/named/install\n",
         named + "/RECORD.bin", {}, {}, false, false, false, true, {}, "share"},
        // Without the line of the install as laid down, the data folder
        // that is there is the one.
        {"a line named through a link, its data folder there", "Skybrawl install\ndata-as-named ../share/sky\n",
         data + "/RECORD.bin", {}, {}, false, false, false, true, {"share/sky"}, "named/share"},
        // Laid down in a home this one was copied from: that home's data
        // folder is not this install's.
        {"a line laid down in another home", "Skybrawl install\ndata-as-named ../share/sky\nlaid-at TOP/other/install\n",
         data + "/RECORD.bin", {}, {}, false, false, false, false, {"other/share/sky"}},
        // In a home renamed since the install was laid down, the install
        // where an installer lays it in the home, whatever PWD says.
        {"a line of an install in a home renamed since",
         "Skybrawl install\ndata-as-named ../sky\nlaid-at TOP/gone/.local/lib/skybrawl\n",
         (top / "home/.local/lib/sky/RECORD.bin").string(), {}, {}, false, false, false, false, {}, "sky", false, true},
        {"a line of an install from before, through a link", "Skybrawl install\ndata ../share/sky\n",
         data + "/RECORD.bin", {}, {}, false, false, false, true},
        {"a damaged install file", "Skybrawl instal\ndata ../share/sky\n", "",
         install + "/skybrawl.install: not an install file of Skybrawl's; install the game again."},
        // A NUL would end the path short of what the line names.
        {"a data line holding a NUL", "Skybrawl install\ndata-as-named ../share%00/sky\n", "",
         install + "/skybrawl.install: its lines naming the data folder are damaged, and the game writes nowhere "
                   "they name; install the game again."},
        {"a data line naming the root", "Skybrawl install\ndata-as-named /\n", "",
         "The data folder / that " + install +
             "/skybrawl.install names was not made for the player's records and settings (it holds no "
             ".skybrawl-data), and the game writes nothing in it: install the game again."},
        {"a data folder whose marker is a folder", "Skybrawl install\ndata-as-named ../share/sky\n", "",
         "The data folder " + data + " that " + install +
             "/skybrawl.install names is not marked as made for the player's records and settings: " + data +
             "/.skybrawl-data is a folder, not the file that marks it, and the game writes nothing in the folder. "
             "Move " + data + "/.skybrawl-data away or remove it, then install the game again.",
         {}, false, false, false, false, {}, nullptr, true},
        {"an install running", "Skybrawl install\ndata ../share/sky\n", "",
         "An install of Skybrawl is running in " + install + "; start the game once it has ended.", {}, true},
        {"a folder of the player's", "Skybrawl install\ndata-as-named ../share/sky\n", "", not_made, {}, false,
         false, true},
        {"a data folder that cannot be made", "Skybrawl install\ndata-as-named ../share/sky/more\n", "", {},
         "The data folder " + data + "/more for the player's records and settings cannot be made: " + data +
             ": Not a directory. The game plays, but its records and settings are not kept: they are lost when it "
             "ends.",
         false, true},
        {"a data folder too long to make", "Skybrawl install\ndata-as-named " + deep + "\n", "", {},
         "The data folder " + deep_folder + " for the player's records and settings cannot be made: " + too_long +
             ": File name too long. The game plays, but its records and settings are not kept: they are lost when "
             "it ends.",
         false, false, false, false, {}, "share/deep"},
    };
    const mode_t umask = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "install");
        fs::create_directory(dir_ / "install");
        if (c.data_a_file) touch(dir_ / "share/sky");
        if (c.data_players) touch(dir_ / "share/sky/Config.cfg", "the player's");
        if (c.marker_a_folder) fs::create_directories(dir_ / "share/sky/.skybrawl-data");
        fs::create_directories(dir_ / "other/install");
        for (const char* folder : c.data_folders) {
            touch(dir_ / folder / ".skybrawl-data");
            fs::permissions(dir_ / folder, fs::perms::owner_all);
        }
        if (c.in_a_home) {
            fs::create_directories(dir_ / "home/.local/lib");
            fs::create_directory_symlink(top / "install", dir_ / "home/.local/lib/skybrawl");
        }
        if (c.named_by_link) {
            fs::create_directories(dir_ / "named");
            fs::create_directory_symlink(top / "install", dir_ / "named/install");
        }
        int lock = -1;
        if (!c.install_file.empty()) {
            std::string text = c.install_file;
            if (const std::size_t at = text.find("TOP"); at != std::string::npos) text.replace(at, 3, top.string());
            touch(dir_ / "install/skybrawl.install", text);
            lock = ::open((dir_ / "install/skybrawl.install").c_str(), O_RDONLY);
            if (c.locked) {
                ASSERT_EQ(::flock(lock, LOCK_EX), 0);
            }
        }
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            const int err = ::open((dir_ / "told.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            if (::chdir((dir_ / "install").c_str()) != 0) ::_exit(2);
            if (c.named_by_link) ::setenv("PWD", (top / "named/install").c_str(), 1);
            else ::setenv("PWD", top.c_str(), 1);  // names another folder: not this one's name
            if (c.in_a_home) ::setenv("HOME", (top / "home").c_str(), 1);
            const PathsDecided decided = paths_decide();
            const std::string told = decided.refused + "|" + decided.unkept;
            (void)!::write(2, told.data(), told.size());
            std::string answer = path_disk_data("RECORD.bin");
            // Decided once: a later change of the install file moves nothing.
            if (!answer.empty() && !c.install_file.empty())
                touch("skybrawl.install", "Skybrawl install\ndata elsewhere\n");
            if (path_disk_data("RECORD.bin") != answer) answer = "decided anew";
            (void)!::write(out[1], answer.data(), answer.size());
            ::_exit(0);
        }
        ::close(out[1]);
        std::string answer;
        char block[4096];
        for (ssize_t n; (n = ::read(out[0], block, sizeof block)) > 0;)
            answer.append(block, static_cast<std::size_t>(n));
        ::close(out[0]);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        if (lock >= 0) ::close(lock);
        EXPECT_EQ(answer, c.records);
        std::ifstream told(dir_ / "told.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(told), {}), c.refused + "|" + c.unkept);
        if (!c.install_file.empty() && !c.records.empty()) {
            const fs::path folder = fs::path(c.records).parent_path();
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
            EXPECT_TRUE(fs::is_regular_file(folder / ".skybrawl-data"));
        }
        if (c.data_players) {
            EXPECT_EQ(fs::directory_iterator(dir_ / "share/sky")->path().filename(), "Config.cfg");
            EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "share/sky"), {}), 1);
        }
        if (c.not_there) {
            EXPECT_FALSE(fs::exists(dir_ / c.not_there)) << c.not_there;
        }
        for (const char* made : {"share", "named", "other", "home", "sky"}) fs::remove_all(dir_ / made);
    }
    EXPECT_FALSE(fs::exists("GameData"));
    ::umask(umask);
}

// Folder names from outside the game reach the terminal with every byte
// outside printable ASCII escaped, the bytes of a letter too.
TEST_F(DataPaths, FoldersInMessagesShowNoControlBytes) {
    const std::string odd = "g\x1b]0;owned\x07\n\xc3\xbc";  // ESC, BEL, newline, u with diaeresis
    const std::string shown = "g\\x1B]0;owned\\x07\\x0A\\xC3\\xBC";
    const fs::path here = fs::canonical(dir_) / odd;
    fs::create_directories(here);
    fs::current_path(here);
    const std::string drive = cd(odd.c_str());
    roots_ = std::vector<std::string>{drive};
    const std::string drive_shown = fs::canonical(dir_).string() + "/" + shown + "/";
    EXPECT_EQ(data_folder_search_report(), "no \"GameData\" folder in " + fs::canonical(dir_).string() + "/" +
                                               shown + ", nor on the CD-ROM drive " + drive_shown);

    cd_root = drive;
    testing::internal::CaptureStderr();
    data_file_missing_tell("SND.bin");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skybrawl: GameData/SND.bin, nor " + drive_shown + "GameData/SND.bin: not found\n");
}

TEST_F(DataPaths, CdRomsComeFromThePlatformDriveList) {
    const std::string hd = cd("hd"), cd1 = cd("cd1"), cd2 = cd("cd2");
    touch(hd + "GameData/x");
    touch(cd2 + "GameData/x");
    auto& p = static_cast<HeadlessPlatform&>(platform_install(std::make_unique<HeadlessPlatform>()));
    cd_set_root_source({});
    p.drive_list = std::vector<Drive>{{hd, DriveType::fixed}, {cd1, DriveType::cdrom},
                                      {cd2, DriveType::cdrom}};
    ASSERT_NE(cd_find_drive("GameData"), nullptr);
    EXPECT_EQ(cd_root, cd2);  // the fixed drive is not a CD-ROM
    p.drive_list = std::nullopt;
    EXPECT_EQ(cd_find_drive("GameData"), nullptr);
    platform_shutdown();
}

// A FILE holding some text.
struct TextFile {
    explicit TextFile(const std::string& text) {
        f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
    }
    ~TextFile() { std::fclose(f); }
    std::FILE* f;
};

TEST(FileReadLine, Lines) {
    struct Case {
        const char* name;
        std::string text;
        int n;
        std::vector<std::pair<int, std::string>> want;  // then -1
    };
    const Case cases[] = {
        {"cut at n - 1, then the next line", "abcdefg\nxy\n", 5, {{4, "abcd"}, {2, "xy"}}},
        {"comment line skipped", "# note\nz\n", 16, {{1, "z"}}},
        {"comments only", "#a\n#b", 16, {}},
        {"carriage returns dropped", "ab\r\ncd\r\n\r\n", 16, {{2, "ab"}, {2, "cd"}, {0, ""}}},
        {"empty lines", "\n\nq", 16, {{0, ""}, {0, ""}, {1, "q"}}},
        {"a comment mark inside a line is kept", "a#b\n", 16, {{3, "a#b"}}},
        {"n = 1 keeps nothing", "abc\nd\n", 1, {{0, ""}, {0, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile t(c.text);
        char buf[16];
        for (const auto& [len, text] : c.want) {
            EXPECT_EQ(file_read_line(t.f, buf, c.n), len);
            EXPECT_EQ(std::string(buf), text);
        }
        EXPECT_EQ(file_read_line(t.f, buf, c.n), -1);
    }
}

TEST_F(DataPaths, WholeFilesAndJoin) {
    FileBlock block;
    block.size = 5;
    block.bytes.reset(new std::uint8_t[5]{'h', 'e', 'l', 'l', 'o'});
    ASSERT_EQ(file_save_whole("a.bin", block), 1);
    EXPECT_EQ(file_save_whole("missing/a.bin", block), 0);

    std::uint8_t* old = block.bytes.get();
    EXPECT_EQ(file_load_whole("nope.bin", block), old);  // unopenable: unchanged
    EXPECT_EQ(block.size, 5u);
    touch("b.bin", "world!");
    ASSERT_NE(file_load_whole("b.bin", block), nullptr);
    EXPECT_EQ(block.size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes.get()), 6), "world!");

    std::FILE* f = std::fopen("b.bin", "rb");
    std::fgetc(f);
    EXPECT_EQ(file_size(f), 6);
    EXPECT_EQ(std::ftell(f), 1);
    std::fclose(f);

    const std::vector<std::string> inputs = {"a.bin", "nope.bin", "b.bin", "", "a.bin"};
    EXPECT_EQ(file_join("ab.bin", inputs), 1);
    std::ifstream in("ab.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "helloworld!");
    EXPECT_EQ(file_join("missing/out.bin", inputs), 1);
}

TEST(Strings, LowerAndFind) {
    char s[] = "GameData\\PFramOFS.MRG 1A";
    str_lower(s);
    EXPECT_STREQ(s, "gamedata\\pframofs.mrg 1a");
    struct Case {
        char c;
        const char* s;
        int want;
    };
    for (const auto& c : {Case{'c', "abc", 3}, Case{'a', "abc", 1}, Case{'z', "abc", 0},
                          Case{'b', "abcb", 2}, Case{'a', "", 0}, Case{'\0', "abc", 0}}) {
        EXPECT_EQ(str_find_char(c.c, c.s), c.want) << c.c << " in " << c.s;
    }
}

}  // namespace
