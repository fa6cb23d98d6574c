// The player's files (RECORD.bin, config.cfg and the kept copies beside
// them) on every path of the game and the installer that writes, moves,
// copies or removes files where they lie. Each row starts from records made
// by real play, a config.cfg with changed controls and a kept copy, runs
// the real program (the harness where only a person's keys reach the
// path), and checks every file afterwards: byte for byte as it was, or,
// where the path saves, a new save that holds the same records. A new path
// gets a row.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "frontend/records/player_record.h"
#include "frontend/records/record_store.h"
#include "platform/file_replace.h"
#include "platform/registry.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/config_file.h"
#include "shell/input.h"
#include "tests/eventually.h"
#include "tests/launcher/menu_entry.h"
#include "tests/scenarios/scenario.h"
#include "tests/xvfb/xvfb.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kRecords = "RECORD.bin";
constexpr const char* kConfig = "config.cfg";
constexpr const char* kKept = "RECORD.bin.bad";  // a damaged file kept earlier
constexpr const char* kPlayerFiles[] = {kRecords, kConfig, kKept};

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a path holds, through links: a file's bytes, a folder's names each
// with what it holds; nothing for anything else (a FIFO is not waited on).
std::string contents_of(const fs::path& p) {
    if (fs::is_regular_file(p)) return read_file(p);
    std::string all;
    if (!fs::is_directory(p)) return all;
    std::map<std::string, std::string> inside;
    for (const auto& e : fs::directory_iterator(p)) inside[e.path().filename()] = contents_of(e.path());
    for (const auto& [name, bytes] : inside) all += name + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
    return all;
}


std::string slot_key(u32 n) { return "player slot " + std::to_string(n); }
std::string team_key(u32 t) { return "team " + std::to_string(t); }

PlayerRecord record_in(const std::string& image, u32 slot) {
    PlayerRecord r;
    std::memcpy(&r, image.data() + slot * sizeof r, sizeof r);
    return r;
}

// The records of a records image that pass their check words, by where they
// lie: the used player slots, the team records and the world-record table,
// as the game verifies them when it loads them, and the team play counts,
// which have none. A shorter image holds what its bytes reach.
std::map<std::string, std::string> records_of(std::string image) {
    image.resize(RECORD_BLOCK_SIZE, '\0');
    std::map<std::string, std::string> found;
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        const PlayerRecord r = record_in(image, n);
        mem_ref<PlayerRecord>(record_stage) = r;
        R[9] = record_stage;
        record_check_word();
        if ((r.games != 0 || r.created > 0) && R[0] == r.check)
            found[slot_key(n)] = image.substr(n * sizeof r, sizeof r);
    }
    for (u32 t = 0; t < TEAM_COUNT; ++t) {
        TeamRecord r;
        std::memcpy(&r, image.data() + TEAM_RECORDS_OFFSET + t * sizeof r, sizeof r);
        if (r.check == (1 ^ r.points_scored ^ r.points_allowed ^ r.wins))
            found[team_key(t)] = image.substr(TEAM_RECORDS_OFFSET + t * sizeof r, sizeof r);
    }
    WorldRecordTable w;
    std::memcpy(&w, image.data() + WORLD_RECORDS_OFFSET, sizeof w);
    if (w.check == 1) found["world records"] = image.substr(WORLD_RECORDS_OFFSET, sizeof w);
    found["team play counts"] = image.substr(TEAM_PLAY_COUNTS_OFFSET);
    return found;
}

// A player record as a game's end leaves it: one less active, with the
// check word it then has (that of the record after, verified).
std::string aged_record(const std::string& record, const std::string& after) {
    PlayerRecord r = record_in(record, 0);
    if (r.activity > 0) --r.activity;
    r.check = record_in(after, 0).check;
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The slot of the player record of that name (letters) in a records image.
std::optional<u32> slot_named(const std::string& image, const std::string& name) {
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        const PlayerRecord r = record_in(image, n);
        bool same = true;
        for (std::size_t i = 0; i < 6; ++i)
            same = same && r.name[i] == (i < name.size() ? static_cast<u8>(name[i] - 'A' + 1) : 0);
        if (same) return n;
    }
    return std::nullopt;
}

// ---- The player's files, made once by real play.

struct Made {
    std::string records, config, kept;  // the player's
    std::string cd_records, cd_config;  // the defaults, as a CD may hold them
};

// A harness script outside a test of its own.
template <class Screens>
struct Script : Screens {
    void TestBody() override {}
};

fs::path data_of(const Harness& h) { return fs::path(h.data_folder()) / "GameData"; }

// Two people, one a side, ANN and BOB, enter their names, pick their teams
// and play a whole game, buying in on every screen between quarters.
void play_a_game(Script<NamedScenario>& s) {
    s.start_game(0);
    s.press(2, SW_BUYIN);
    s.press(0, SW_SHOOT);
    EXPECT_TRUE(s.run_until([] {
        return SelectFlow::var<s32>("name_entry_open") == 1 && players_choosing != 0 && !NameEntry::wipe_up();
    }, 400));
    s.h.run_ticks(4);
    for (const auto& [p, name, pin] : {std::tuple{0, "ANN", "1234"}, std::tuple{2, "BOB", "5678"}}) {
        s.cell = 0;
        s.columns = 5;
        s.enter(p, name, pin);
    }
    EXPECT_TRUE(s.run_until([] {
        return players_choosing != 0 && SelectFlow::process_with_id(SELECT_COUNTDOWN_ID) &&
               SelectFlow::var<s32>("name_entry_open") == 0;
    }, 3000));
    s.press(2, SW_DOWN);  // side 2 on the next team
    s.press(0, SW_SHOOT);
    s.press(2, SW_SHOOT);
    s.until_match();
    EXPECT_TRUE(s.play_game("player_files", 0b101, SW_UP).back_to_attract);
}

// A game of ANN and BOB; players 2-4 have keys of their own and player 1
// another Turbo key. The kept copy is the default records cut short, as a
// damaged file the game set aside.
Made play_for_real() {
    Made m;
    Script<NamedScenario> s;
    const fs::path data = data_of(s.h);
    m.cd_records = read_file(data / kRecords);  // the defaults, saved as there were none
    cfg_save();
    m.cd_config = read_file(data / kConfig);
    m.kept = m.cd_records.substr(0, RECORD_BLOCK_SIZE / 3);
    s.SetUp();
    control_records[0].keys[KEY_TURBO] = 'M';
    play_a_game(s);
    s.h.close();
    m.records = read_file(data / kRecords);
    m.config = read_file(data / kConfig);
    for (const char* name : {"ANN", "BOB"}) {
        const auto n = slot_named(m.records, name);
        EXPECT_TRUE(n && record_in(m.records, *n).games == 1) << name << " has no record of the game";
    }
    return m;
}

// ---- What each file is to be after a row.

enum class How {
    same,      // of the kind, byte for byte (a folder: all it holds) and mode
               // as it was
    saved,     // a new file in its place with the mode it had: records that
               // load with the same records, settings with the same bytes
    defaults,  // saved, with the settings the game starts with where there
               // are none
    kept,      // the bytes of another start file
};

struct Check {
    std::string name;
    How how;
    const char* from = nullptr;  // kept: the start file whose bytes it holds
    const char* link = nullptr;  // a symbolic link that still leads there; what it leads to is checked
    int defaults_for = -1;       // saved settings: the player (0-3) given his default controls
};

Check same(const std::string& name) { return {name, How::same}; }
Check saved(const char* name) { return {name, How::saved}; }
Check kept(const char* from, const char* as) { return {as, How::kept, from}; }
Check defaults(const char* name) { return {name, How::defaults}; }
Check saved_with_defaults_for(int player) {
    Check c = saved(kConfig);
    c.defaults_for = player;
    return c;
}
// A start file, as it was, now at another path.
Check moved(const char* from, const char* to) { return {to, How::same, from}; }
Check through(const char* link, Check c) {
    c.link = link;
    return c;
}

const std::vector<Check> kAllKept = {same(kRecords), same(kConfig), same(kKept)};
// A changed data file of the install moved aside whole.
const std::vector<Check> kChangedFileAside = {same(kRecords), same(kConfig), same(kKept),
                                              moved("gHD.bin", "earlier-install/GameData/gHD.bin")};
const std::vector<Check> kAllSaved = {saved(kRecords), saved(kConfig), same(kKept)};
// A damaged records file kept under the next free name, and the save.
const std::vector<Check> kSavedAndKept = {saved(kRecords), saved(kConfig), same(kKept),
                                          kept(kRecords, "RECORD.bin.bad1")};

// The checks, and each kept name of the records from RECORD.bin.bad1 on
// that they do not check as it was.
std::vector<Check> with_every_kept_name(std::vector<Check> checks) {
    std::set<std::string> checked;
    for (const Check& c : checks) checked.insert(c.name);
    for (int n = 1; n < FILE_KEPT_NAMES; ++n)
        if (const std::string name = file_kept_name(kRecords, n); !checked.count(name)) checks.push_back(same(name));
    return checks;
}

// A file as a row started with it, through links.
struct StartFile {
    std::string bytes;  // contents_of
    ino_t inode;
    fs::perms mode;
    fs::file_type type;
};

// ---- Programs and folders.

// A program run to its end, its standard error in a file of its folder.
struct Program {
    fs::path folder;
    pid_t pid = -1;
    rlim_t file_limit = RLIM_INFINITY;  // the largest file it may write, as on a full disk

    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Starts the command in cwd with these environment changes (an empty
    // value unsets the name).
    void start(const std::vector<std::string>& command, const fs::path& cwd,
               const std::vector<std::pair<const char*, std::string>>& env) {
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string err_path = (folder / "stderr.txt").string();
        pid = ::fork();
        if (pid == 0) {
            if (::chdir(cwd.c_str()) != 0) ::_exit(126);
            const rlimit limit{file_limit, file_limit};
            if (file_limit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
            for (const auto& [name, value] : env) value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
            const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int out = ::open("/dev/null", O_WRONLY);
            ::dup2(err, 2);
            ::dup2(out, 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
    }
    // Its exit code (128 + the signal that ended it), or -1 when it has not
    // ended within a minute.
    int wait_for_exit() { return exit_within(pid); }
    std::string standard_error() const { return read_file(folder / "stderr.txt"); }
};

fs::path scratch_folder() {
    std::string tmpl = (fs::temp_directory_path() / "sb_player_files_XXXXXX").string();
    EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
    fs::permissions(tmpl, fs::perms(0755));  // the player reaches his home in it
    return tmpl;
}

void writable(const fs::path& p, bool yes) {
    fs::permissions(p, fs::perms::owner_write, yes ? fs::perm_options::add : fs::perm_options::remove);
}

// Root writes through any mode: a root test runs the installer and the
// installed game as nobody, who owns the home and configuration folders,
// as a player would.
const std::vector<std::string>& as_player() {
    static const std::vector<std::string> command = [] {
        const auto setpriv = find_program("setpriv");
        if (::geteuid() != 0 || !setpriv) return std::vector<std::string>{};
        return std::vector<std::string>{*setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }();
    return command;
}

void give_to_player(const fs::path& top) {
    if (as_player().empty()) return;
    ASSERT_EQ(::lchown(top.c_str(), 65534, 65534), 0) << top;
    if (!fs::is_directory(fs::symlink_status(top))) return;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
    }
}

// The player's home and configuration folders.
struct Home {
    fs::path home, config;

    void make_empty() const {
        for (const fs::path& p : {home, config}) {
            fs::create_directory(p);
            give_to_player(p);
        }
    }
    // A copy of another player's home and configuration, its registry key
    // naming the copy's install.
    void copy_of(const Home& other) const {
        fs::copy(other.home, home, fs::copy_options::recursive);
        fs::copy(other.config, config, fs::copy_options::recursive);
        ASSERT_TRUE(FileRegistry((config / "skybrawl/registry").string())
                        .set(launcher_registry_key, "InstallDir", install().string()));
        give_to_player(home);
        give_to_player(config);
    }
    fs::path install() const { return home / ".local/lib/skybrawl"; }
    fs::path installed_data() const { return install() / "GameData"; }
    // Where the installed game keeps the player's files.
    fs::path data_folder() const { return home / ".local/share/skybrawl"; }
    // The data folder as an install or a game of the player's makes it.
    void make_data_folder() const {
        fs::create_directories(data_folder());
        for (fs::path p = data_folder(); p != home; p = p.parent_path()) {
            fs::permissions(p, fs::perms::owner_all);
            give_to_player(p);
        }
    }
    // Starts the installer of the CD as the player: its fault copy, when
    // there are fault words. Without a display it writes the registry's
    // file (a headless platform keeps it in memory) and tells its box on
    // standard error; SDL's video start-up leaves the session bus
    // library's buffer behind, which is not a leak of ours.
    void install(Program& p, const fs::path& cd, const char* faults, bool headless = false,
                 const char* data_home = nullptr) const {
        std::vector<std::string> command = as_player();
        command.push_back((cd / (faults ? "z-with-faults" : "z")).string());
        const fs::path suppressions = cd.parent_path() / "lsan.supp";
        std::vector<std::pair<const char*, std::string>> env = {
            {"HOME", home.string()},       {"XDG_CONFIG_HOME", config.string()},
            {"XDG_DATA_HOME", data_home ? (home / data_home).string() : ""},
            {"SKYBRAWL_PLATFORM", headless ? "headless" : ""}, {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},       {"SDL_VIDEODRIVER", "x11"},
            {"XDG_RUNTIME_DIR", p.folder.string()}, {"LSAN_OPTIONS", "suppressions=" + suppressions.string()},
            {"SKYBRAWL_TEST_FAULTS", faults ? faults : ""}};
        p.start(command, p.folder, env);
    }
};

Home home_in(const fs::path& dir) { return {dir / "home", dir / "config"}; }

// The CD: a copy of the laid-out launcher folder, with the installer's
// fault copy beside its installer, without write bits; and the folders of
// a player who installed from it. Made once, on first use.
struct Media {
    fs::path top, cd;
    Home installed;

    Media() : top(scratch_folder()), cd(top / "cd"), installed(home_in(top)) {
        fs::copy(fs::path(INSTALLER_PROGRAM).parent_path(), cd, fs::copy_options::recursive);
        fs::copy_file(INSTALLER_WITH_FAULTS, cd / "z-with-faults");
        std::ofstream(top / "lsan.supp") << "leak:libdbus-1.so\n";
        for (const auto& e : fs::recursive_directory_iterator(cd)) writable(e.path(), false);
        writable(cd, false);
        installed.make_empty();
        Program p{top};
        installed.install(p, cd, nullptr);
        EXPECT_EQ(p.wait_for_exit(), 0) << p.standard_error();
    }
    ~Media() {
        writable(cd, true);
        for (const auto& e : fs::recursive_directory_iterator(cd)) writable(e.path(), true);
        fs::remove_all(top);
    }
};

// ---- The table.

class PlayerFiles;

// Puts the player's files where the row's path finds them, runs the path,
// and gives the folder where the files are to be checked.
using Run = std::function<fs::path(PlayerFiles&)>;

struct Row {
    const char* name;
    Run run;
    std::vector<Check> checks;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class PlayerFiles : public ::testing::TestWithParam<Row> {
public:
    static void SetUpTestSuite() { made = play_for_real(); }
    static void TearDownTestSuite() {
        made.reset();
        media.reset();
    }

    void SetUp() override {
        dir = scratch_folder();
        player = home_in(dir);
        program.folder = dir;
    }
    void TearDown() override {
        script.reset();
        for (int fd : held) ::close(fd);
        for (auto at = mounts.rbegin(); at != mounts.rend(); ++at) {
            EXPECT_EQ(::umount2(at->c_str(), MNT_DETACH), 0) << *at << ": " << std::strerror(errno);
        }
        if (!on_cd.empty()) {
            writable(media->cd / "GameData", true);
            for (const fs::path& p : on_cd) fs::remove(p);
            writable(media->cd / "GameData", false);
        }
        fs::remove_all(dir);
    }

    // A file system of its own at folder, unmounted as the row ends: a
    // tmpfs with these options, or the folder `from` bound there. False,
    // with the word for the row's skip, where this test cannot mount one.
    bool mount_at(const fs::path& folder, const char* tmpfs_options, const fs::path& from = {}) {
        fs::create_directories(folder);
        if ((from.empty() ? ::mount("tmpfs", folder.c_str(), "tmpfs", 0, tmpfs_options)
                          : ::mount(from.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr)) != 0) {
            skipped = std::string("no file system of its own can be mounted here: ") + std::strerror(errno);
            return false;
        }
        mounts.push_back(folder);
        return true;
    }
    // A small disk of its own at folder.
    bool mount_small_disk(const fs::path& folder) { return mount_at(folder, "size=1m,mode=0755"); }

    static const Media& the_media() {
        if (!media) media.emplace();
        return *media;
    }

    // Lets write put the named files into the CD's GameData for this row.
    template <class Names>
    void write_on_cd(const std::function<void(const fs::path&)>& write, const Names& names) {
        const fs::path data = the_media().cd / "GameData";
        writable(data, true);
        write(data);
        writable(data, false);
        for (const char* name : names) on_cd.push_back(data / name);
    }

    // The harness booted on the player's files in its own data folder,
    // kept (with its folder) until the row's files are checked.
    template <class Screens>
    Script<Screens>& harness_on_player_files() {
        auto made_script = std::make_unique<Script<Screens>>();
        Script<Screens>& s = *made_script;
        script = std::move(made_script);
        s.h.close();
        place_player_files(data_of(s.h));
        s.h.restart();
        s.h.run_ticks(5);
        return s;
    }

    // Writes the player's files into data, as its owner's, lets damage
    // change them, and takes them and every other file the row checks as
    // the row's start.
    void place_player_files(const fs::path& data, void (*damage)(const fs::path&) = nullptr) {
        write_file(data / kRecords, made->records);
        fs::permissions(data / kRecords, fs::perms::owner_read | fs::perms::owner_write);
        write_file(data / kConfig, made->config);
        write_file(data / kKept, made->kept);
        if (damage) damage(data);
        struct stat folder {};
        ASSERT_EQ(::stat(data.c_str(), &folder), 0);
        for (const char* name : kPlayerFiles) {
            if (!fs::exists(data / name)) continue;  // the damage removed it
            ASSERT_EQ(::chown((data / name).c_str(), folder.st_uid, folder.st_gid), 0);
            // Held open, so that no new file can be given its inode.
            const int fd = ::open((data / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            ASSERT_EQ(::fstat(fd, &st), 0) << name;
            held.push_back(fd);
            start[name] = {contents_of(data / name), st.st_ino, fs::status(data / name).permissions(),
                           fs::status(data / name).type()};
        }
        for (const Check& c : GetParam().checks) {
            const std::string name = c.from ? c.from : c.name;
            const fs::path p = data / name;
            if (const fs::file_status s = fs::symlink_status(p); !start.count(name) && fs::exists(s))
                start[name] = {contents_of(p), 0, s.permissions(), s.type()};
        }
    }

    void check(const fs::path& data, const Check& c) {
        SCOPED_TRACE(c.name);
        const fs::path p = data / c.name;
        if (c.link) {
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(p))) << p << " is no longer a link";
            EXPECT_EQ(fs::read_symlink(p), c.link) << p << " leads elsewhere";
        }
        const fs::file_status now = c.link ? fs::status(p) : fs::symlink_status(p);
        ASSERT_TRUE(fs::exists(now)) << p << " is gone";
        const auto found = start.find(c.from ? c.from : c.name);
        const bool was_there = found != start.end();
        ASSERT_TRUE(was_there || c.how == How::defaults) << p << " was not there at the start";
        const StartFile& was = was_there ? found->second : StartFile{};
        ASSERT_EQ(now.type(), c.how == How::same ? was.type : fs::file_type::regular)
            << p << " is not " << (c.how == How::same ? "of its kind" : "a file");
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        const std::string bytes = contents_of(p);
        switch (c.how) {
        case How::same:
            EXPECT_TRUE(bytes == was.bytes) << "changed";
            EXPECT_EQ(now.permissions(), was.mode);
            break;
        case How::kept:
            EXPECT_TRUE(bytes == was.bytes) << "does not hold " << c.from << " as it was";
            break;
        case How::defaults:
            if (was_there) {
                EXPECT_NE(st.st_ino, was.inode) << "not saved";
                EXPECT_EQ(now.permissions(), was.mode);
            }
            EXPECT_TRUE(bytes == made->cd_config) << "not the default settings";
            break;
        case How::saved:
            EXPECT_NE(st.st_ino, was.inode) << "not saved";
            EXPECT_EQ(now.permissions(), was.mode);
            if (c.name == kConfig) {
                std::string settings = was.bytes;
                if (c.defaults_for >= 0) {
                    const std::size_t at = 4 + c.defaults_for * sizeof(ControlRecord);
                    settings.replace(at, sizeof(ControlRecord), made->cd_config, at, sizeof(ControlRecord));
                }
                EXPECT_TRUE(bytes == settings) << "the settings changed";
                break;
            }
            ASSERT_EQ(bytes.size(), RECORD_BLOCK_SIZE);
            const auto before = records_of(was.bytes), after = records_of(bytes);
            for (const auto& [where, record] : before) {
                if (changed.count(where)) continue;
                const bool found = after.count(where), player = where.starts_with("player slot");
                EXPECT_TRUE(found &&
                            after.at(where) == (aged && player ? aged_record(record, after.at(where)) : record))
                    << "the " << where << " changed";
            }
            break;
        }
    }

    static inline std::optional<Made> made;
    static inline std::optional<Media> media;
    fs::path dir;
    Home player;
    Program program;
    std::map<std::string, StartFile> start;
    std::set<std::string> changed;  // the records the row's path changes (records_of)
    bool aged = false;              // a game's end aged every player record
    std::vector<int> held;
    std::vector<fs::path> on_cd;              // this row's files on the CD
    std::unique_ptr<::testing::Test> script;  // a harness row's, whose folder it removes
    std::vector<fs::path> mounts;             // made for this row, to be unmounted
    std::string skipped;                      // why the row cannot run here
};

TEST_P(PlayerFiles, AreKeptOrSavedWhole) {
    const Row& row = GetParam();
    const fs::path data = row.run(*this);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    if (HasFatalFailure()) return;
    for (const Check& c : row.checks) check(data, c);
}

// ---- The paths.

// A GameData whose data files are the generated ones.
fs::path game_data(const fs::path& dir) {
    const fs::path data = dir / "GameData", generated = SKYBRAWL_GAMEDATA;
    for (const auto& e : fs::recursive_directory_iterator(generated)) {
        const fs::path rel = fs::relative(e.path(), generated);
        if (e.is_directory()) fs::create_directories(data / rel);
        else if (rel != kRecords && rel != kConfig) fs::create_symlink(e.path(), data / rel);
    }
    fs::create_directories(data / "MUSIC");
    return data;
}

// The game in a folder of its own (or the installed game, by its starter,
// as the player), ended by SIGTERM as a service ends it (and as closing its
// window does) once it has loaded the records.
struct Game {
    const char* faults = nullptr;                // the fault copy's words; the game itself when none
    void (*damage)(const fs::path&) = nullptr;  // done to the player's files first
    const char* until = nullptr;                 // a file the end waits for too
    // Words of standard error the end waits for in place of the load,
    // where the records lead to no file (a load then removes nothing), or
    // where the folder is so large that the load's clean-up may still be
    // reading it, and would take the end's temporary too, once the first
    // is gone.
    const char* told = nullptr;
    rlim_t file_limit = RLIM_INFINITY;           // the largest file it may write
    // The folder on a small file system of its own, full from the start;
    // once the start-up has said `told` room is made on it: this many bytes,
    // or all (SIZE_MAX).
    bool full_disk = false;
    std::uintmax_t room_made = 0;
    bool loads_again = false;                    // the records are loaded again before the game ends
    int exit_code = 0;
    bool installed = false;
    fs::path home = {};  // the installed game's home, by another path to it; empty: the player's
    // On an X server that is stopped (as a suspended session is) before
    // the end: the save runs beside SDL's wait for it.
    bool display_stopped = false;
    // Done to the installed game's registry file (in its configuration
    // folder) before it starts.
    void (*registry)(const fs::path&) = nullptr;
    // The environment the game starts in, changed so (an empty value
    // unsets the name).
    std::vector<std::pair<const char*, std::string>> env = {};
    bool home_renamed = false;  // the player's home renamed after the install, and HOME with it
    // Ended as soon as it takes a termination signal, before the game can
    // play: the end loads the records and saves them.
    bool ended_at_start = false;
    // Done to the installed game's install folder before it starts.
    void (*install_changed)(const fs::path&) = nullptr;
    // The installed game started by its menu entry's Exec, as a desktop
    // runs it, not by its starter.
    bool from_menu = false;
    // The installed game's data line changed by hand to name this folder
    // (relative to the install), where the player's files are put.
    const char* data_line = nullptr;
    // The installed game started as ./skybrawl in this folder of the home
    // (its install by another name), not by its starter.
    const char* started_in = nullptr;
};

// A temporary as a save killed half-way leaves it beside the file the
// records lead to, which every load of the records removes.
fs::path stale_temporary(const fs::path& data, const char* letters) {
    return fs::canonical(data / kRecords).string() + ".skybrawl-save-" + letters;
}

// Starts the game on the player's files in data, as the player, and waits
// until it has loaded the records: the removed temporary shows the
// start-up's load.
void start_game(Program& p, const Home& player, const fs::path& data, const Game& g,
                const std::string& display = "") {
    std::vector<std::string> command;
    if (g.from_menu) {
        const auto gio = find_program("gio");
        ASSERT_TRUE(gio) << "gio is not installed (scripts/test-packages.txt)";
        command = as_player();
        command.insert(command.end(), {*gio, "launch", (player.home / ".local/share/applications/skybrawl.desktop").string()});
    } else if (g.installed) {
        command = as_player();
        command.push_back(g.started_in ? "./skybrawl"
                                       : ((g.home.empty() ? player.home : g.home) / ".local/bin/skybrawl").string());
    } else {
        command = {g.faults ? SKYBRAWL_PROGRAM_WITH_FAULTS : SKYBRAWL_PROGRAM};
    }
    const fs::path first = stale_temporary(data, "Start1");
    write_file(first, "stale");
    p.file_limit = g.file_limit;
    std::vector<std::pair<const char*, std::string>> env = {{"SKYBRAWL_PLATFORM", "headless"},
                                                             {"HOME", (g.home.empty() ? player.home : g.home).string()},
                                                             {"XDG_CONFIG_HOME", player.config.string()},
                                                             {"XDG_DATA_HOME", ""},
                                                             {"SKYBRAWL_TEST_FAULTS", g.faults ? g.faults : ""}};
    for (const auto& changed : g.env) env.push_back(changed);
    if (!display.empty()) {
        env.front().second = "sdl";
        env.insert(env.end(), {{"DISPLAY", display},
                               {"SDL_VIDEODRIVER", "x11"},
                               {"SDL_AUDIODRIVER", "dummy"},
                               {"LSAN_OPTIONS", "detect_leaks=0"}});
    }
    if (g.from_menu) {
        // gio ends once it has started the game, which is then this
        // process's to end.
        p.pid = menu_entry_started([&] {
            p.start(command, p.folder, env);
            return p.wait_for_exit() == 0;
        });
        ASSERT_GT(p.pid, 0) << p.standard_error();
    } else {
        p.start(command, g.started_in ? player.home / g.started_in : p.folder, env);
    }
    if (g.ended_at_start) {
        EXPECT_TRUE(eventually([&] {
            std::ifstream status("/proc/" + std::to_string(p.pid) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigCgt:")) return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
            return false;
        }));
        return;
    }
    EXPECT_TRUE(eventually([&] {
        const bool loaded = g.told ? p.standard_error().find(g.told) != std::string::npos : !fs::exists(first);
        return loaded && (!g.until || fs::exists(data / g.until));
    })) << p.standard_error();
}

// Ends the game by SIGTERM, as a service ends it (and as closing its
// window does).
void end_game(Program& p, const fs::path& data, const Game& g) {
    const fs::path again = stale_temporary(data, "Again1");
    write_file(again, "stale");
    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(p.wait_for_exit(), g.exit_code) << p.standard_error();
    EXPECT_EQ(fs::exists(again), !g.loads_again) << p.standard_error();
}

// What fills a full disk, beside the player's files.
constexpr const char* kFiller = "filler";

void fill_disk(const fs::path& data) {
    const int fd = ::open((data / kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(1 << 16, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

void make_room(const fs::path& data, std::uintmax_t bytes) {
    const fs::path filler = data / kFiller;
    const std::uintmax_t size = fs::file_size(filler);
    if (bytes >= size) fs::remove(filler);
    else fs::resize_file(filler, size - bytes);
}

// The install's file with its data line changed to that line.
void data_line_changed(const Home& player, const std::string& line) {
    const fs::path file = player.install() / "skybrawl.install";
    std::string text = read_file(file);
    const std::size_t from = text.find('\n') + 1, to = text.find('\n', from);
    text.replace(from, to - from, line);
    write_file(file, text);
}
// The install's file names the folder `relative` to the install (made, the
// player's) as its data folder, in the line of this install or, `before`,
// of one from before, its list kept; that folder.
fs::path name_data_folder(const Home& player, const fs::path& relative, bool before = false) {
    const fs::path data = (player.install() / relative).lexically_normal();
    fs::create_directories(data);
    for (fs::path p = data; p.string().size() > player.home.string().size(); p = p.parent_path()) give_to_player(p);
    data_line_changed(player, (before ? "data " : "data-as-named ") + relative.string());
    return data;
}

Run game(Game g) {
    return [g](PlayerFiles& t) {
        fs::path data;
        if (g.installed) {
            t.player.copy_of(t.the_media().installed);
            t.player.make_data_folder();
            data = t.player.data_folder();
            if (g.registry) g.registry(t.player.config / "skybrawl/registry");
            if (g.install_changed) g.install_changed(t.player.install());
            if (g.data_line) data = name_data_folder(t.player, g.data_line);
        } else {
            if (g.full_disk && !t.mount_small_disk(t.dir / "GameData")) return fs::path();
            data = game_data(t.dir);
        }
        t.place_player_files(data, g.damage);
        if (g.home_renamed) {
            const fs::path renamed = t.dir / "renamed-home";
            fs::rename(t.player.home, renamed);
            t.player.home = renamed;
            data = t.player.data_folder();
        }
        if (g.full_disk) fill_disk(data);
        Xvfb server;
        if (g.display_stopped) {
            const auto xvfb = find_program("Xvfb");
            EXPECT_TRUE(xvfb && server.start(*xvfb)) << "no Xvfb";
        }
        start_game(t.program, t.player, data, g, server.display());
        if (g.full_disk) make_room(data, g.room_made);
        if (g.display_stopped) server.pause(true);
        end_game(t.program, data, g);
        return data;
    };
}

// The world-record table's check word broken: the game finds it as its
// record pages show the table.
void damage_world_records(const fs::path& data) {
    std::string records = read_file(data / kRecords);
    records[WORLD_RECORDS_OFFSET + offsetof(WorldRecordTable, check)] ^= 0x40;
    write_file(data / kRecords, records);
}

// Room for the save of the records and the settings (and the temporary
// the end leaves), not for a copy of the records as well.
constexpr std::uintmax_t kRoomForASaveNotACopy = 20 * 4096;
// What the start-up says of a damaged record it could not keep a copy of.
constexpr const char* kNoCopyOnAFullDisk =
    "a damaged record was reset, and no copy of the file as it was could be kept: No space left on device";

// The records file cut short after the team records, as a full disk may
// leave a copy made outside the game.
void cut_records(const fs::path& data) { fs::resize_file(data / kRecords, WORLD_RECORDS_OFFSET); }

// The records followed by more than the game writes, as a copy joined to
// another file may leave them: too large a file to copy under the limit
// below, which leaves room for a save.
void lengthen_records(const fs::path& data) {
    std::ofstream(data / kRecords, std::ios::binary | std::ios::app) << std::string(RECORD_BLOCK_SIZE / 5, 'x');
}
constexpr rlim_t kRoomForASave = RECORD_BLOCK_SIZE + RECORD_BLOCK_SIZE / 10;

// The settings followed by more than the game writes: a file it does not
// read.
void lengthen_config(const fs::path& data) {
    std::ofstream(data / kConfig, std::ios::binary | std::ios::app) << std::string(100, 'x');
}

void remove_config(const fs::path& data) { fs::remove(data / kConfig); }

// The settings named as another program of the player's may name its own.
void config_spelled_otherwise(const fs::path& data) { fs::rename(data / kConfig, data / "Config.cfg"); }

// Player 2 given a key code no key has, among keys of his own.
void key_no_key_has(const fs::path& data) {
    std::string settings = read_file(data / kConfig);
    const s32 code = 300;
    std::memcpy(&settings[4 + sizeof(ControlRecord) + offsetof(ControlRecord, keys) + KEY_DOWN * sizeof code], &code,
                sizeof code);
    write_file(data / kConfig, settings);
}

// Where a link of the player's leads from GameData.
constexpr const char* kElsewhere = "../mine/RECORD.bin";

// The records moved into a folder of the player's beside GameData, and
// RECORD.bin a link to them there.
void records_elsewhere(const fs::path& data) {
    fs::create_directory(data / "../mine");
    fs::rename(data / kRecords, data / kElsewhere);
    fs::create_symlink(kElsewhere, data / kRecords);
}

// RECORD.bin a link to a folder of the player's that holds a file of his.
void records_a_link_to_a_folder(const fs::path& data) {
    records_elsewhere(data);
    fs::remove(data / kElsewhere);
    fs::create_directory(data / kElsewhere);
    write_file(data / kElsewhere / "notes.txt", "the player's own");
}

// RECORD.bin a link to a FIFO.
void records_a_link_to_a_fifo(const fs::path& data) {
    records_elsewhere(data);
    fs::remove(data / kElsewhere);
    EXPECT_EQ(::mkfifo((data / kElsewhere).c_str(), 0600), 0);
}

timespec status_changed(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_ctim;
}

// Every kept name of the records taken by a file, RECORD.bin.bad500 kept
// clearly longest ago (its status changed before any other's), and the
// records cut short.
void every_kept_name_a_file(const fs::path& data) {
    const fs::path oldest = data / file_kept_name(kRecords, 500), next = data / file_kept_name(kRecords, 1);
    write_file(oldest, "500");
    // Past the step of the file times.
    EXPECT_TRUE(eventually([&] {
        write_file(next, "1");
        const timespec a = status_changed(oldest), b = status_changed(next);
        return std::tie(a.tv_sec, a.tv_nsec) < std::tie(b.tv_sec, b.tv_nsec);
    }));
    fs::last_write_time(data / kKept, fs::file_time_type::clock::now());  // changes its status too
    for (int n = 2; n < FILE_KEPT_NAMES; ++n)
        if (n != 500) write_file(data / file_kept_name(kRecords, n), std::to_string(n));
    cut_records(data);
}

Run kill_as_the_oldest_is_replaced(const char* faults) {
    return game({.faults = faults,
                  .damage = every_kept_name_a_file,
                  .told = "is kept in place of the oldest kept copy",
                  .exit_code = 128 + SIGKILL});
}
const std::vector<Check> kKilledAsTheOldestIsReplaced =
    with_every_kept_name({same(kRecords), same(kConfig), same(kKept), kept(kRecords, "RECORD.bin.bad500")});

// Every kept name of the records taken by a folder, one holding a file,
// and the records cut short.
void every_kept_name_a_folder(const fs::path& data) {
    fs::remove(data / kKept);
    for (int n = 0; n < FILE_KEPT_NAMES; ++n) fs::create_directory(data / file_kept_name(kRecords, n));
    write_file(data / file_kept_name(kRecords, 500) / "notes.txt", "the player's own");
    cut_records(data);
}

// Create Player through the harness, the only way a person's keys reach
// it: KAY is created and saved at once, and the game, closed, saves again.
Run created_player() {
    return [](PlayerFiles& t) {
        auto& s = t.harness_on_player_files<CreatedScenario>();
        s.create_new("KAY", "1234");
        s.choose_step(7);  // save and exit
        s.press(0, SW_UP);
        s.press(0, SW_SHOOT);
        EXPECT_TRUE(s.run_until([] { return create_player_active == 0; }, 100));
        EXPECT_TRUE(s.run_until([] { return game_phase == 1; }, 1000));
        const std::string records = read_file(data_of(s.h) / kRecords);
        const auto kay = slot_named(records, "KAY");
        EXPECT_TRUE(kay && record_in(records, *kay).created == 1) << "KAY is not saved as he is created";
        s.h.close();
        return data_of(s.h);
    };
}

// A whole game through the harness: ANN's and BOB's records, their teams'
// records, the world records and the team play counts are saved as the
// game ends, every player record aged by it, and the session saves again.
Run game_played() {
    return [](PlayerFiles& t) {
        auto& s = t.harness_on_player_files<NamedScenario>();
        play_a_game(s);
        s.h.close();
        const std::string& before = t.start.at(kRecords).bytes;
        const std::string after = read_file(data_of(s.h) / kRecords);
        for (const char* name : {"ANN", "BOB"}) {
            const auto n = slot_named(before, name);
            if (!n) {
                ADD_FAILURE() << name << " has no record";
                continue;
            }
            EXPECT_EQ(record_in(after, *n).games, record_in(before, *n).games + 1) << name << "'s game is not saved";
            t.changed.insert(slot_key(*n));
        }
        for (s32 team : team_choice) t.changed.insert(team_key(static_cast<u32>(team)));
        t.changed.insert({"world records", "team play counts"});
        t.aged = true;
        return data_of(s.h);
    };
}

// The installer from the CD, as the player in a home of his own.
struct Install {
    // Over an earlier install; without one the player's files lie on the
    // CD, as a player's runs from it left them.
    bool earlier = true;
    // The player's files lie in the earlier install's GameData, where the
    // installed game kept them before it had a data folder; else in the
    // data folder.
    bool in_the_install = true;
    bool cd_records = false;       // the CD holds records, settings and a kept copy of its own
    const char* faults = nullptr;  // the words of the installer's fault copy
    int exit_code = 0;
    bool again = false;            // a plain install follows
    // The installed game runs from the install throughout, ended once the
    // installer has ended.
    bool game_runs = false;
    bool game_home_bound = false;  // the game's home a bind mount of the player's
    // A second installer started this long after the first, each gap in
    // turn, the two running at once: one installs, the other changes
    // nothing.
    std::vector<int> second_after_ms = {};
    rlim_t file_limit = RLIM_INFINITY;  // the largest file the installer may write
    const char* told = nullptr;         // words of the installer's message
    // Done to the earlier install before the player's files are put in:
    // false when it cannot be done here (the row is skipped, with the word
    // it set).
    bool (*arrange)(PlayerFiles&) = nullptr;
    void (*placed)(PlayerFiles&) = nullptr;  // done once the player's files are in place
    void (*then)(PlayerFiles&) = nullptr;    // checks of the row's own, once the installs have ended
    // The player's files are moved into the data folder before the step
    // that fails.
    bool moved_first = false;
    bool headless = false;  // the installer on the headless platform
    // Once the (first) install has ended the player starts the installed
    // game by its starter and, where it starts, plays, then ends it.
    bool played = false;
    // The installer is stopped as it copies, and the installed game,
    // started then, says that an install runs and ends, before it goes on.
    bool game_during_copy = false;
    // The earlier install's data folder, under the home, which its install
    // file (one of an install from before) names; the player's files lie
    // there.
    const char* data_at = nullptr;
    const char* data_home = nullptr;  // XDG_DATA_HOME of the installer, under the home
    void (*installed)(PlayerFiles&) = nullptr;  // done once the (first) install has ended
    // Then the player starts the installed game by its starter, and then by
    // its menu entry's Exec as a desktop runs it: each loads the records in
    // the data folder and saves them as it is ended.
    bool started_both_ways = false;
};

// Starts the installed game by the player's starter, as the player, its
// standard error in a folder of its own under the row's.
void start_installed(Program& game, const PlayerFiles& t, const char* folder) {
    game.folder = t.dir / folder;
    fs::create_directories(game.folder);
    std::vector<std::string> command = as_player();
    command.push_back((t.player.home / ".local/bin/skybrawl").string());
    game.start(command, game.folder,
               {{"SKYBRAWL_PLATFORM", "headless"}, {"HOME", t.player.home.string()},
                {"XDG_CONFIG_HOME", t.player.config.string()}, {"XDG_DATA_HOME", ""}, {"SKYBRAWL_TEST_FAULTS", ""}});
}

// The player starts the installed game and, where it starts, lets it load
// the records and ends it as a service would.
void play_if_it_starts(PlayerFiles& t) {
    t.player.make_data_folder();
    const fs::path first = t.player.data_folder() / "RECORD.bin.skybrawl-save-Start1";
    write_file(first, "stale");
    Program game;
    start_installed(game, t, "played");
    int code = -1;
    EXPECT_TRUE(eventually([&] {
        int status = 0;
        if (::waitpid(game.pid, &status, WNOHANG) == game.pid) {
            game.pid = -1;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        return !fs::exists(fs::symlink_status(first));
    })) << game.standard_error();
    if (game.pid > 0) {
        ::kill(game.pid, SIGTERM);
        EXPECT_EQ(game.wait_for_exit(), 0) << game.standard_error();
    } else {
        EXPECT_EQ(code, 1) << game.standard_error();
        fs::remove(first);
    }
}

// Whether the program has stopped (on a signal), by its state.
bool stopped(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

// The installer stopped as it copies; the installed game started then ends
// at once, saying why, and the installer goes on.
void game_during_copy(PlayerFiles& t) {
    EXPECT_TRUE(eventually([&] { return stopped(t.program.pid); })) << t.program.standard_error();
    Program game;
    start_installed(game, t, "during");
    EXPECT_EQ(game.wait_for_exit(), 1) << game.standard_error();
    EXPECT_NE(game.standard_error().find("ZBL SKYBRAWL: An install of Skybrawl is running in "), std::string::npos)
        << game.standard_error();
    ::kill(t.program.pid, SIGCONT);
}

// Two installers started the given time apart: the one that installs ends
// with 0; the other with 0 too, or 1 having changed nothing.
void install_twice_at_once(PlayerFiles& t, const fs::path& cd, int gap_ms) {
    SCOPED_TRACE("second installer after " + std::to_string(gap_ms) + " ms");
    Program second{t.dir / "second"};
    fs::create_directories(second.folder);
    t.player.install(t.program, cd, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    t.player.install(second, cd, nullptr);
    const int first_code = t.program.wait_for_exit(), second_code = second.wait_for_exit();
    const std::string both = t.program.standard_error() + second.standard_error();
    EXPECT_TRUE(std::min(first_code, second_code) == 0 && std::max(first_code, second_code) <= 1) << both;
    for (const auto& [code, p] : {std::pair{first_code, &t.program}, std::pair{second_code, &second}}) {
        if (code == 1) {
            EXPECT_EQ(p->standard_error(),
                      "Skybrawl Install: Another install of Skybrawl is running; this one changes nothing.\n");
        }
    }
}

Run install(Install i) {
    return [i](PlayerFiles& t) {
        const fs::path cd = t.the_media().cd;
        fs::path data = t.player.installed_data();
        if (i.earlier) {
            t.player.copy_of(t.the_media().installed);
            if (i.arrange && !i.arrange(t)) return data;
            if (!i.in_the_install) {
                t.player.make_data_folder();
                data = t.player.data_folder();
            }
            if (i.data_at) data = name_data_folder(t.player, fs::path("../../..") / i.data_at, true);
            t.place_player_files(data);
            if (i.placed) i.placed(t);
        } else {
            t.player.make_empty();
            t.write_on_cd([&](const fs::path& on_cd) { t.place_player_files(on_cd); }, kPlayerFiles);
            data = cd / "GameData";
        }
        if (i.cd_records) {
            t.write_on_cd(
                [&](const fs::path& on_cd) {
                    write_file(on_cd / kRecords, t.made->cd_records);
                    write_file(on_cd / kConfig, t.made->cd_config);
                    write_file(on_cd / kKept, t.made->cd_records.substr(0, 100));
                },
                kPlayerFiles);
        }
        Program running{t.dir / "game"};
        const fs::path bound = t.dir / "bound";
        if (i.game_runs) {
            fs::create_directory(running.folder);
            if (i.game_home_bound && !t.mount_at(bound, nullptr, t.player.home)) return data;
            start_game(running, t.player, data, {.installed = true, .home = i.game_home_bound ? bound : fs::path()});
        }
        t.program.file_limit = i.file_limit;
        if (i.second_after_ms.empty()) {
            t.player.install(t.program, cd, i.game_during_copy ? "stop-while-copying" : i.faults, i.headless,
                             i.data_home);
            if (i.game_during_copy) game_during_copy(t);
            EXPECT_EQ(t.program.wait_for_exit(), i.exit_code) << t.program.standard_error();
        }
        if (i.told) {
            EXPECT_NE(t.program.standard_error().find(i.told), std::string::npos) << t.program.standard_error();
        }
        for (int gap : i.second_after_ms) install_twice_at_once(t, cd, gap);
        t.program.file_limit = RLIM_INFINITY;
        if (i.installed) i.installed(t);
        for (const bool menu : {false, true}) {
            if (!i.started_both_ways) break;
            SCOPED_TRACE(menu ? "started by the menu entry" : "started by the starter");
            Program game{t.dir / (menu ? "by-menu" : "by-starter")};
            fs::create_directories(game.folder);
            start_game(game, t.player, t.player.data_folder(), {.installed = true, .from_menu = menu});
            end_game(game, t.player.data_folder(), {.installed = true});
            // The temporary the end left is the next start's to remove, as
            // the next end writes it again: gone first.
            fs::remove(stale_temporary(t.player.data_folder(), "Again1"));
        }
        if (i.played) play_if_it_starts(t);
        if (i.again) {
            t.player.install(t.program, cd, nullptr);
            EXPECT_EQ(t.program.wait_for_exit(), 0) << t.program.standard_error();
        }
        if (i.game_runs) end_game(running, data, {.installed = true});
        if (i.then) i.then(t);
        // The player's files of runs from the CD stay behind.
        if (!i.earlier) {
            for (const fs::path& folder : {t.player.installed_data(), t.player.data_folder()})
                for (const char* name : kPlayerFiles) EXPECT_FALSE(fs::exists(folder / name)) << folder / name;
        }
        // An install that goes through moves the earlier install's files
        // into the data folder, made for the player alone.
        if (i.earlier && (i.in_the_install || i.data_at) && (i.exit_code == 0 || i.again || i.moved_first)) {
            data = t.player.data_folder();
            EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
            for (const char* name : kPlayerFiles) EXPECT_FALSE(fs::exists(t.player.installed_data() / name)) << name;
            if (i.data_at) {
                for (const char* name : kPlayerFiles)
                    EXPECT_FALSE(fs::exists(t.player.home / i.data_at / name)) << name;
            }
        }
        return data;
    };
}

// The installed GameData a link to a folder beside it in the install, or
// to one outside it: the reinstall, which would replace the link, is
// refused, naming it.
bool data_linked_inside(PlayerFiles& t) {
    const fs::path data = t.player.installed_data();
    fs::rename(data, data.string() + ".real");
    fs::create_directory_symlink("GameData.real", data);
    give_to_player(data);
    return true;
}
bool data_linked_outside(PlayerFiles& t) {
    const fs::path data = t.player.installed_data(), elsewhere = t.player.home / "elsewhere";
    fs::rename(data, elsewhere);
    fs::create_directory_symlink(elsewhere, data);
    give_to_player(data);
    return true;
}

// The installed GameData on a volume of its own, holding the game's data.
bool data_mounted(PlayerFiles& t) {
    const fs::path data = t.player.installed_data(), kept = t.dir / "data-before";
    fs::copy(data, kept, fs::copy_options::recursive);
    if (!t.mount_at(data, "mode=0755")) return false;
    fs::copy(kept, data, fs::copy_options::recursive);
    give_to_player(data);
    return true;
}

// A folder of the player's (mode 700, a file in it) where the CD has a
// file, and a file of the player's where the CD has a folder.
bool folder_for_file(PlayerFiles& t) {
    const fs::path data = t.player.installed_data();
    fs::remove(data / "gHD.bin");
    fs::create_directory(data / "gHD.bin");
    write_file(data / "gHD.bin/notes.txt", "the player's own");
    fs::permissions(data / "gHD.bin", fs::perms::owner_all);
    fs::remove_all(data / "MUSIC");
    write_file(data / "MUSIC", "the player's list of songs");
    give_to_player(data);
    return true;
}

// A data file of the install that the player changed, of the same size
// as the CD's: no longer what the install laid down.
bool data_file_changed(PlayerFiles& t) {
    const fs::path file = t.player.installed_data() / "gHD.bin";
    std::string bytes = read_file(file);
    bytes[bytes.size() / 2] ^= 0x5a;
    write_file(file, bytes);
    return true;
}

// A folder of the player's in the install that cannot be copied whole to
// another file system (it holds a FIFO): it stays whole where it is.
bool folder_not_copied_whole(PlayerFiles& t) {
    const fs::path mine = t.player.installed_data() / "mine";
    fs::create_directory(mine);
    write_file(mine / "notes.txt", "the player's own");
    EXPECT_EQ(::mkfifo((mine / "pipe").c_str(), 0600), 0);
    give_to_player(mine);
    return true;
}
void folder_left_whole(PlayerFiles& t) {
    const fs::path left = t.player.home / ".local/lib/.skybrawl-aside/GameData/mine";
    EXPECT_EQ(read_file(left / "notes.txt"), "the player's own");
    EXPECT_TRUE(fs::is_fifo(left / "pipe"));
    EXPECT_FALSE(fs::exists(t.player.data_folder() / "earlier-install/GameData/mine"));
}

// An install from before install files (and lists), with a file of the
// player's beside the game's data.
bool install_without_its_file(PlayerFiles& t) {
    fs::remove(t.player.install() / "skybrawl.install");
    write_file(t.player.installed_data() / "notes.txt", "the player's own");
    give_to_player(t.player.installed_data() / "notes.txt");
    return true;
}
// Of the earlier install's GameData only the player's own went aside.
void only_the_players_aside(PlayerFiles& t) {
    const fs::path aside = t.player.data_folder() / "earlier-install/GameData";
    for (const auto& e : fs::directory_iterator(aside)) EXPECT_EQ(e.path().filename(), "notes.txt");
}

// The data folder a small disk of its own, full.
bool data_folder_full(PlayerFiles& t) {
    if (!t.mount_at(t.player.data_folder(), "size=256k,mode=0700,uid=65534,gid=65534")) return false;
    fill_disk(t.player.data_folder());
    return true;
}

// The data folder holds files of those names already, from a game of the
// new install, and the earlier install is one without an install file,
// whose game read its GameData: its files go beside them under kept names.
bool data_folder_taken(PlayerFiles& t) {
    install_without_its_file(t);
    t.player.make_data_folder();
    for (const char* name : {kRecords, kConfig})
        write_file(t.player.data_folder() / name, "a newer game's " + std::string(name));
    give_to_player(t.player.data_folder());
    return true;
}
void newer_files_kept(PlayerFiles& t) {
    for (const char* name : {kRecords, kConfig})
        EXPECT_EQ(read_file(t.player.data_folder() / name), "a newer game's " + std::string(name));
}

void data_still_linked(PlayerFiles& t) { EXPECT_TRUE(fs::is_symlink(fs::symlink_status(t.player.installed_data()))); }

// The earlier install's list damaged as a copy, an editor or a full disk
// may leave it, and a data file of the install changed by the player.
void cut_final_newline(std::string& list) { list.pop_back(); }
void crlf_line_ends(std::string& list) {
    std::string crlf;
    for (const char c : list) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    list = crlf;
}
void blank_line_appended(std::string& list) { list += "\n"; }
void line_mangled(std::string& list) { list.replace(list.find("\nfile ") + 1, 4, "fiel"); }
void cut_within_a_line(std::string& list) { list.resize(list.size() * 2 / 3); }
// Cut at the end of a line, as a copy of the tester's kept 20 of its lines.
void cut_at_a_line_end(std::string& list) {
    std::size_t at = 0;
    for (int line = 0; line < 20; ++line) at = list.find('\n', at) + 1;
    list.resize(at);
}
void emptied(std::string& list) { list.clear(); }
void first_line_changed(std::string& list) { list[0] = 's'; }
constexpr char kInstallFile[] = "skybrawl.install", kListFile[] = "skybrawl.list";
template <void (*damage)(std::string&), const char* name = kListFile>
void damage_list(PlayerFiles& t) {
    const fs::path file = t.player.install() / name;
    std::string list = read_file(file);
    damage(list);
    write_file(file, list);
}
template <void (*damage)(std::string&), const char* name = kListFile>
bool list_damaged(PlayerFiles& t) {
    data_file_changed(t);
    damage_list<damage, name>(t);
    return true;
}
// A data file of the install the player shortened to half, or emptied:
// what is left of it is where the CD's file starts.
void data_file_cut(PlayerFiles& t, bool to_nothing) {
    const fs::path file = t.player.installed_data() / "gHD.bin";
    fs::resize_file(file, to_nothing ? 0 : fs::file_size(file) / 2);
}
template <void (*damage)(std::string&)>
bool shortened_under(PlayerFiles& t) {
    data_file_cut(t, false);
    damage_list<damage>(t);
    return true;
}
// An install from before lists: the install file of its first line and
// data line, no list.
bool without_a_list(PlayerFiles& t) {
    const fs::path file = t.player.install() / kInstallFile;
    std::string text = read_file(file);
    text.resize(text.find('\n', text.find('\n') + 1) + 1);
    write_file(file, text);
    fs::remove(t.player.install() / kListFile);
    return true;
}
bool emptied_without_a_list(PlayerFiles& t) {
    data_file_cut(t, true);
    return without_a_list(t);
}
// Of the earlier install only the file the player changed went aside: the
// CD's files it held were removed.
void only_the_changed_file_aside(PlayerFiles& t) {
    for (const auto& e : fs::recursive_directory_iterator(t.player.data_folder() / "earlier-install"))
        if (!e.is_directory()) {
            EXPECT_EQ(e.path().filename(), "gHD.bin") << e.path();
        }
}

// The list a FIFO: damaged, never waited on, and moved aside as the
// player's, so that the install is cleared out.
bool list_a_fifo(PlayerFiles& t) {
    const fs::path list = t.player.install() / kListFile;
    fs::remove(list);
    EXPECT_EQ(::mkfifo(list.c_str(), 0644), 0);
    give_to_player(list);
    return true;
}
void fifo_aside(PlayerFiles& t) {
    EXPECT_TRUE(fs::is_fifo(t.player.data_folder() / "earlier-install" / kListFile));
    EXPECT_FALSE(fs::exists(t.player.home / ".local/lib/.skybrawl-aside"));
}

// The install file unreadable to the player.
bool list_unreadable(PlayerFiles& t) {
    data_file_changed(t);
    fs::permissions(t.player.install() / "skybrawl.install", fs::perms::none);
    return true;
}

// A folder of the player's holding a file named as one of the CD's, a
// file of his own and a folder of his own, and notes in his home.
fs::path players_folder(PlayerFiles& t) {
    const fs::path mine = t.player.home / "mine";
    fs::create_directories(mine / "Music");
    fs::copy_file(t.player.installed_data() / "gHD.bin", mine / "gHD.bin");
    write_file(mine / "notes.txt", "the player's own");
    write_file(mine / "Music/song.txt", "the player's own");
    write_file(t.player.home / "notes.txt", "the player's own");
    give_to_player(mine);
    give_to_player(t.player.home / "notes.txt");
    return mine;
}
// A leftover folder of the installer a link to that folder, or to the home.
template <bool to_home>
bool aside_a_link(PlayerFiles& t) {
    const fs::path mine = players_folder(t);
    fs::create_directory_symlink(to_home ? t.player.home : mine, t.player.home / ".local/lib/.skybrawl-aside");
    return true;
}
template <bool to_home>
bool installing_a_link(PlayerFiles& t) {
    const fs::path mine = players_folder(t);
    fs::create_directory_symlink(to_home ? t.player.home : mine, t.player.home / ".local/lib/.skybrawl-installing");
    return true;
}
// Everything of the player's is where it was, the link too.
void players_folder_untouched(PlayerFiles& t) {
    const fs::path mine = t.player.home / "mine";
    EXPECT_TRUE(read_file(mine / "gHD.bin") == read_file(t.the_media().installed.installed_data() / "gHD.bin"));
    EXPECT_EQ(read_file(mine / "notes.txt"), "the player's own");
    EXPECT_EQ(read_file(mine / "Music/song.txt"), "the player's own");
    EXPECT_EQ(read_file(t.player.home / "notes.txt"), "the player's own");
    EXPECT_FALSE(fs::exists(t.player.data_folder() / "earlier-install"));
}

// A leftover folder of the installer a folder of the player's bound there.
template <bool installing>
bool leftover_bound(PlayerFiles& t) {
    const fs::path mine = players_folder(t);
    return t.mount_at(t.player.home / ".local/lib" / (installing ? ".skybrawl-installing" : ".skybrawl-aside"), nullptr,
                      mine);
}
// .skybrawl-installing a file system of its own, holding a file of the
// player's.
bool installing_a_file_system(PlayerFiles& t) {
    const fs::path at = t.player.home / ".local/lib/.skybrawl-installing";
    if (!t.mount_at(at, "mode=0755,uid=65534,gid=65534")) return false;
    write_file(at / "notes.txt", "the player's own");
    give_to_player(at / "notes.txt");
    return true;
}
void file_system_untouched(PlayerFiles& t) {
    EXPECT_EQ(read_file(t.player.home / ".local/lib/.skybrawl-installing/notes.txt"), "the player's own");
    EXPECT_FALSE(fs::exists(t.player.data_folder() / "earlier-install"));
}
// A copy an install stopped left, holding a file of the player's, beside a
// link at .skybrawl-aside: both are judged before either is touched.
bool installing_left_and_aside_a_link(PlayerFiles& t) {
    aside_a_link<false>(t);
    const fs::path staged = t.player.home / ".local/lib/.skybrawl-installing";
    fs::create_directory(staged);
    write_file(staged / "notes.txt", "the player's own");
    give_to_player(staged);
    return true;
}
void installing_left_untouched(PlayerFiles& t) {
    players_folder_untouched(t);
    EXPECT_EQ(read_file(t.player.home / ".local/lib/.skybrawl-installing/notes.txt"), "the player's own");
}
// The install itself a folder of the player's in ~/Games bound in its place.
bool install_bound_from_games(PlayerFiles& t) {
    const fs::path games = t.player.home / "Games";
    fs::create_directory(games);
    fs::rename(t.player.install(), games / "skybrawl");
    fs::create_directory(t.player.install());
    give_to_player(games);
    give_to_player(t.player.install());
    return t.mount_at(t.player.install(), nullptr, games / "skybrawl");
}
// The earlier install's file a FIFO.
void install_file_a_fifo(const fs::path& install) {
    const fs::path file = install / kInstallFile;
    fs::remove(file);
    EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
    give_to_player(file);
}
bool earlier_install_file_a_fifo(PlayerFiles& t) {
    install_file_a_fifo(t.player.install());
    return true;
}
// The box ends with what is kept.
void told_no_more(PlayerFiles& t) {
    EXPECT_TRUE(t.program.standard_error().ends_with("The earlier install is kept as it was.\n"))
        << t.program.standard_error();
}
// The data folder of the new install a small disk of its own, with room
// for the records and their kept copy (moved first), not for the settings.
bool new_data_folder_small(PlayerFiles& t) {
    const std::size_t pages = (RECORD_BLOCK_SIZE + 4095) / 4096 + (RECORD_BLOCK_SIZE / 3 + 4095) / 4096;
    return t.mount_at(t.player.home / "new-data",
                      ("size=" + std::to_string(pages * 4096) + ",mode=0700,uid=65534,gid=65534").c_str());
}

// The data folder a small disk of its own with room for only two more
// files: the move of the player's files fails part-way.
bool data_folder_out_of_inodes(PlayerFiles& t) {
    install_without_its_file(t);
    return t.mount_at(t.player.data_folder(), "size=1m,nr_inodes=3,mode=0700,uid=65534,gid=65534");
}

// A starter of the player's own in the installer's place for it.
bool players_own_starter(PlayerFiles& t) {
    write_file(t.player.home / ".local/bin/skybrawl", "#!/bin/sh\nexec my-own-game\n");
    give_to_player(t.player.home / ".local/bin/skybrawl");
    return true;
}
void players_starter_kept(PlayerFiles& t) {
    EXPECT_EQ(read_file(t.player.home / ".local/bin/skybrawl.before-install"), "#!/bin/sh\nexec my-own-game\n");
    EXPECT_NE(read_file(t.player.home / ".local/bin/skybrawl"), "#!/bin/sh\nexec my-own-game\n");
}

// The install moved into the player's ~/Games and linked back.
bool install_moved_and_linked_back(PlayerFiles& t) {
    const fs::path games = t.player.home / "Games";
    fs::create_directory(games);
    give_to_player(games);
    fs::rename(t.player.install(), games / "skybrawl");
    fs::create_directory_symlink(games / "skybrawl", t.player.install());
    give_to_player(t.player.install());
    return true;
}
void install_still_linked(PlayerFiles& t) { EXPECT_TRUE(fs::is_symlink(fs::symlink_status(t.player.install()))); }

// The installed GameData a bind mount of a copy of it in the player's
// ~/Games, on the same file system, as the mount table alone tells.
bool data_bound_from_the_same_file_system(PlayerFiles& t) {
    const fs::path data = t.player.installed_data(), games = t.player.home / "Games";
    fs::create_directory(games);
    fs::copy(data, games / "GameData", fs::copy_options::recursive);
    give_to_player(games);
    return t.mount_at(data, nullptr, games / "GameData");
}
// Every data file of the install is still in the player's copy.
void bound_copy_whole(PlayerFiles& t) {
    const fs::path installed = t.the_media().installed.installed_data(), copy = t.player.home / "Games/GameData";
    for (const auto& e : fs::recursive_directory_iterator(installed)) {
        if (!e.is_regular_file()) continue;
        EXPECT_TRUE(read_file(e.path()) == read_file(copy / fs::relative(e.path(), installed))) << e.path();
    }
}

// The player's files under other spellings of their names, which the game
// reads as its own.
void players_files_spelled_otherwise(PlayerFiles& t) {
    const fs::path data = t.player.installed_data();
    for (const auto& [name, spelled] :
         {std::pair{kRecords, "record.bin"}, std::pair{kConfig, "CONFIG.CFG"}, std::pair{kKept, "Record.Bin.BAD"}})
        fs::rename(data / name, data / spelled);
}

bool registry_file_removed(PlayerFiles& t) {
    fs::remove(t.player.config / "skybrawl/registry");
    return true;
}
void key_written(PlayerFiles& t) {
    EXPECT_EQ(FileRegistry((t.player.config / "skybrawl/registry").string()).get(launcher_registry_key, "InstallDir"),
              t.player.install().string());
}

// A copy of a file a stopped move had linked into the data folder is not
// kept a second time.
void nothing_kept_twice(PlayerFiles& t) {
    for (const char* name : {"RECORD.bin.bad1", "config.cfg.bad"})
        EXPECT_FALSE(fs::exists(t.player.data_folder() / name)) << name;
}

// A folder of the player's moved to the same place under ~/stow and linked
// back, as GNU stow folds a tree: ~/.local, ~/.local/bin, ~/.local/lib,
// the data folder, or the starter itself.
void link_from_stow(const PlayerFiles& t, const fs::path& relative) {
    const fs::path at = t.player.home / relative, stowed = t.player.home / "stow" / relative;
    fs::create_directories(stowed.parent_path());
    fs::rename(at, stowed);
    fs::create_symlink(stowed, at);
    give_to_player(t.player.home / "stow");
    give_to_player(at);
}
bool local_linked(PlayerFiles& t) {
    link_from_stow(t, ".local");
    return true;
}
bool bin_linked(PlayerFiles& t) {
    link_from_stow(t, ".local/bin");
    return true;
}
bool lib_linked(PlayerFiles& t) {
    link_from_stow(t, ".local/lib");
    return true;
}
void starter_linked(PlayerFiles& t) { link_from_stow(t, ".local/bin/skybrawl"); }
bool data_folder_linked(PlayerFiles& t) {
    link_from_stow(t, ".local/share/skybrawl");
    return true;
}
// The player moves his data folder (a folder he syncs) elsewhere, and its
// link with it.
void data_folder_moved(PlayerFiles& t) {
    const fs::path link = t.player.data_folder(), moved = t.player.home / "Sync/skybrawl";
    fs::create_directories(moved.parent_path());
    fs::rename(fs::read_symlink(link), moved);
    fs::remove(link);
    fs::create_directory_symlink(moved, link);
    give_to_player(moved.parent_path());
    give_to_player(link);
}
// The data folder of an install from before data folders had their marker.
bool data_folder_unmarked(PlayerFiles& t) {
    fs::remove(t.player.data_folder() / ".skybrawl-data");
    return true;
}

// Whether the process holds a file of that name open.
bool holds_open(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(e.path(), ec).filename() == name) return true;
    return false;
}

// Every file and folder under top, not through links, as it is now: a
// file's size and time of last write.
std::map<std::string, std::string> files_under(const fs::path& top) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        found[e.path().string()] = S_ISDIR(st.st_mode) ? "a folder"
                                                       : std::to_string(st.st_size) + " bytes, written " +
                                                             std::to_string(st.st_mtim.tv_sec) + "." +
                                                             std::to_string(st.st_mtim.tv_nsec);
    }
    return found;
}

// The installed game whose data folder cannot be made (the folder it goes
// in is read-only): it plays, says once that the player's records and
// settings are not kept, and writes nothing anywhere: not in the install's
// GameData, where a game that is no install keeps them, here holding the
// player's files, nor anywhere else in the home.
Run data_folder_cannot_be_made() {
    return [](PlayerFiles& t) {
        t.player.copy_of(t.the_media().installed);
        const fs::path share = t.player.home / ".local/share", data = t.player.installed_data();
        fs::remove_all(t.player.data_folder());
        t.place_player_files(data);
        const Game g{.told = "are not kept", .exit_code = 1, .installed = true};
        writable(share, false);
        const auto before = files_under(t.player.home);
        start_game(t.program, t.player, data, g);
        // It plays: its session holds the head views' file open.
        const fs::path state = "/proc/" + std::to_string(t.program.pid) + "/stat";
        EXPECT_TRUE(eventually([&] {
            const std::string stat = read_file(state);
            return holds_open(t.program.pid, "gHD.bin") || stat.find(") Z ") != std::string::npos;
        }));
        EXPECT_TRUE(holds_open(t.program.pid, "gHD.bin")) << t.program.standard_error();
        end_game(t.program, data, g);
        writable(share, true);
        const std::string told = t.program.standard_error();
        EXPECT_EQ(told.find("are not kept"), told.rfind("are not kept")) << told;
        auto after = files_under(t.player.home);
        for (const char* letters : {"Start1", "Again1"}) after.erase(stale_temporary(data, letters));
        for (const auto& [path, now] : after) EXPECT_EQ(now, before.count(path) ? before.at(path) : "") << path;
        for (const auto& [path, was] : before) EXPECT_TRUE(after.count(path)) << path << " is gone";
        EXPECT_FALSE(fs::exists(fs::symlink_status(t.player.data_folder())));
        return data;
    };
}

// A reinstall over an install whose data line was changed by hand to name
// the home, where the player's files of that name are another program's:
// it is no data folder, and they stay where they are.
Run reinstall_over_a_data_line_naming_the_home() {
    return [](PlayerFiles& t) {
        t.player.copy_of(t.the_media().installed);
        const fs::path home = name_data_folder(t.player, "../../..");
        t.place_player_files(home);
        t.player.install(t.program, t.the_media().cd, nullptr);
        EXPECT_EQ(t.program.wait_for_exit(), 0) << t.program.standard_error();
        return home;
    };
}

// ---- One data folder, by every name of the install.

// How PWD names the folder the installed game is started in, not by its
// starter: as a shell's cd gives it (the path it was reached by), as
// `cd -P` gives it (as the system resolves it), or stale, as a file
// manager may leave it (the home).
enum class Pwd { as_reached, resolved, stale };

// The folders under top, not through links.
std::set<std::string> folders_under(const fs::path& top) {
    std::set<std::string> folders;
    for (const auto& [path, what] : files_under(top))
        if (what == "a folder") folders.insert(path);
    return folders;
}

// The installed game on the player's files in its data folder, once
// `arrange` has changed the home (links to its folders, the install
// file's lines), started as `game` says; it makes no folder in the home.
struct Arranged {
    bool (*arrange)(PlayerFiles&);
    Game game;
    Pwd pwd = Pwd::as_reached;  // where the game is started in a folder
};
Run installed_game_arranged(Arranged a) {
    return [a](PlayerFiles& t) {
        t.player.copy_of(t.the_media().installed);
        t.player.make_data_folder();
        const fs::path data = t.player.data_folder();
        t.place_player_files(data);
        a.arrange(t);
        Game g = a.game;
        if (g.started_in) {
            const fs::path in = t.player.home / g.started_in;
            const fs::path pwd = a.pwd == Pwd::as_reached ? in : a.pwd == Pwd::resolved ? fs::canonical(in) : t.player.home;
            g.env.push_back({"PWD", pwd.string()});
        }
        const auto before = folders_under(t.player.home);
        start_game(t.program, t.player, data, g);
        end_game(t.program, data, g);
        std::vector<std::string> made;
        for (const std::string& folder : folders_under(t.player.home))
            if (!before.count(folder)) made.push_back(folder);
        EXPECT_TRUE(made.empty()) << made.size() << " folders made, the first " << made.front().substr(0, 200);
        return data;
    };
}

// The install's folder linked from ~/Games, as a player reaches it.
bool install_linked_from_games(PlayerFiles& t) {
    fs::create_directory(t.player.home / "Games");
    fs::create_directory_symlink(t.player.install(), t.player.home / "Games/skybrawl");
    give_to_player(t.player.home / "Games");
    return true;
}

// The data line naming the root, or a folder of more than 5,000 bytes in
// the home, too long a name to make.
const std::string kTooLong = [] {
    std::string folder = "deep";
    while (folder.size() < 5000) folder += "/folder";
    return folder;
}();
bool data_line_the_root(PlayerFiles& t) {
    data_line_changed(t.player, "data-as-named /");
    return true;
}
bool data_line_too_long(PlayerFiles& t) {
    data_line_changed(t.player, "data-as-named ../../../" + kTooLong);
    return true;
}
// Nothing is left of the folder too long to make.
void nothing_left_of_it(PlayerFiles& t) { EXPECT_FALSE(fs::exists(t.player.home / "deep")); }

// The data folder's marker a folder, or a FIFO.
template <bool fifo>
bool marker_in_the_way(PlayerFiles& t) {
    t.player.make_data_folder();
    const fs::path marker = t.player.data_folder() / ".skybrawl-data";
    fs::remove(marker);
    if (fifo) EXPECT_EQ(::mkfifo(marker.c_str(), 0600), 0);
    else fs::create_directory(marker);
    give_to_player(marker);
    return true;
}

// The install file as the commit before wrote it: its data line relative
// to the install as the system resolves it, without the line of the
// install as laid down, beside the earlier data folder.
constexpr const char* kOldData = "old-data/skybrawl";
void install_file_of_the_commit_before(PlayerFiles& t) {
    const fs::path resolved = fs::canonical(t.player.install()), data = fs::canonical(t.player.home / kOldData);
    write_file(t.player.install() / "skybrawl.install",
               "Skybrawl install\ndata " + data.lexically_relative(resolved).string() + "\n");
}

// A reinstall over an install whose data line holds a NUL, naming
// ~/Documents, where files of the player's names are another program's:
// nothing is taken from there, and the box says the line is damaged.
Run reinstall_over_a_data_line_holding_a_nul() {
    return [](PlayerFiles& t) {
        t.player.copy_of(t.the_media().installed);
        const fs::path documents = t.player.home / "Documents";
        fs::create_directories(documents / "skybrawl");
        give_to_player(documents);
        data_line_changed(t.player, "data-as-named " + documents.string() + "%00/skybrawl");
        t.place_player_files(documents);
        t.player.install(t.program, t.the_media().cd, nullptr);
        EXPECT_EQ(t.program.wait_for_exit(), 0) << t.program.standard_error();
        EXPECT_NE(t.program.standard_error().find("names its data folder by a damaged line, so nothing was taken"),
                  std::string::npos)
            << t.program.standard_error();
        return documents;
    };
}

void registry_removed(const fs::path& file) { fs::remove(file); }
void registry_a_folder(const fs::path& file) {
    fs::remove(file);
    fs::create_directory(file);
}
void registry_damaged(const fs::path& file) { write_file(file, std::string("\0\xff[SOFTWARE", 12)); }

const Row kRows[] = {
    // The session's save as the game ends.
    {"TheSessionSaves", game({}), kAllSaved},
    // The same while the display answers nothing, the save made beside the
    // call into it that holds the game.
    {"TheSessionSavesWithItsDisplayStopped", game({.display_stopped = true}), kAllSaved},
    // Restart from the in-game menu: the records saved, game memory
    // cleared and the records loaded again, then the session's save.
    {"ARestartSavesAndLoads", game({.faults = "restart", .loads_again = true}), kAllSaved},
    // A termination signal before the game can play: the end loads the
    // records, after the signal, and saves them and the settings.
    {"ASignalBeforeTheGamePlaysSaves", game({.loads_again = true, .ended_at_start = true}), kAllSaved},
    // The same without settings: the end saves the controls a first
    // session saves, the joysticks looked for.
    {"ASignalBeforeTheGamePlaysWithoutSettingsSavesTheDefaults",
     game({.damage = remove_config, .loads_again = true, .ended_at_start = true}),
     {saved(kRecords), defaults(kConfig), same(kKept)}},
    // Memory runs out as the restart loads the records: they stay as the
    // restart saved them, and the settings are saved.
    {"ARestartThatRunsOutOfMemory", game({.faults = "restart-runs-out", .exit_code = 1}), kAllSaved},
    // A damaged record found in play: the file as it was is kept under the
    // next free name, by a second name for it and, without hard links, by
    // a copy.
    {"ADamagedRecordIsKept", game({.damage = damage_world_records, .until = "RECORD.bin.bad1"}), kSavedAndKept},
    {"ADamagedRecordIsKeptByACopy",
     game({.faults = "no-hard-links", .damage = damage_world_records, .until = "RECORD.bin.bad1"}), kSavedAndKept},
    // A records file of the wrong size, set aside by the session's save
    // under the next free name, keeping the records it could read.
    {"ADamagedFileIsKeptByTheSave", game({.damage = cut_records}), kSavedAndKept},
    {"ADamagedFileIsKeptByTheSaveWithoutHardLinks", game({.faults = "no-hard-links", .damage = cut_records}),
     kSavedAndKept},
    // Without hard links, a damaged file too large to copy (past the
    // file-size limit, as on a full disk) stays in its place, not saved
    // over; the settings are saved.
    {"ADamagedFileThatCannotBeCopiedIsNotSavedOver",
     game({.faults = "no-hard-links", .damage = lengthen_records, .file_limit = kRoomForASave, .exit_code = 1}),
     {same(kRecords), saved(kConfig), same(kKept)}},
    // With every kept name taken by a file, the damaged file is kept in
    // place of the copy kept longest ago; every other stays as it was.
    {"WithEveryKeptNameTakenTheOldestMakesRoom",
     game({.damage = every_kept_name_a_file, .told = "is kept in place of the oldest kept copy"}),
     with_every_kept_name({saved(kRecords), saved(kConfig), same(kKept), kept(kRecords, "RECORD.bin.bad500")})},
    // Killed as the oldest kept copy is replaced, by a second name for the
    // damaged file or, without hard links, a copy: the oldest goes only
    // once the new one is whole in its place, and the damaged file stays
    // in its own.
    {"AKillAsTheOldestKeptCopyIsReplaced", kill_as_the_oldest_is_replaced("kill-when-kept"),
     kKilledAsTheOldestIsReplaced},
    {"AKillAsTheOldestKeptCopyIsReplacedByACopy", kill_as_the_oldest_is_replaced("no-hard-links kill-when-kept"),
     kKilledAsTheOldestIsReplaced},
    // A damaged record found while the disk is full: no copy can be kept
    // then, and the file is kept by the save once there is room, or, where
    // there is room for the save but not for a copy (without hard links),
    // stays in its place, not saved over.
    {"ADamagedRecordFoundOnAFullDiskIsKeptOnceThereIsRoom",
     game({.damage = damage_world_records, .told = kNoCopyOnAFullDisk, .full_disk = true, .room_made = SIZE_MAX}),
     kSavedAndKept},
    {"ADamagedRecordFoundOnAFullDiskThatCannotBeCopiedIsNotSavedOver",
     game({.faults = "no-hard-links",
           .damage = damage_world_records,
           .told = kNoCopyOnAFullDisk,
           .full_disk = true,
           .room_made = kRoomForASaveNotACopy,
           .exit_code = 1}),
     {same(kRecords), saved(kConfig), same(kKept)}},
    // With every kept name a folder the save goes on unkept, the folders
    // untouched.
    {"WithEveryKeptNameAFolderTheSaveGoesOn",
     game({.damage = every_kept_name_a_folder, .told = "is not kept (every name from"}),
     with_every_kept_name({saved(kRecords), saved(kConfig), same(kKept)})},
    // Settings the game does not read are kept by the save, which writes
    // the default settings.
    {"DamagedSettingsAreKeptByTheSave", game({.damage = lengthen_config}),
     {saved(kRecords), defaults(kConfig), same(kKept), kept(kConfig, "config.cfg.bad")}},
    // A player's key code that no key has gives him his default controls:
    // the file is kept by the save, which keeps the others' controls.
    {"ASettingNoKeyHasIsKeptByTheSave", game({.damage = key_no_key_has}),
     {saved(kRecords), saved_with_defaults_for(1), same(kKept), kept(kConfig, "config.cfg.bad")}},
    // RECORD.bin a link of the player's to his records elsewhere: the save
    // goes where it leads, and the link stays.
    {"ALinkIsSavedThrough", game({.damage = records_elsewhere}),
     {through(kElsewhere, saved(kRecords)), saved(kConfig), same(kKept)}},
    // A link to a folder or a FIFO: the save is refused, and the link and
    // what it leads to stay as they were; the settings are saved.
    {"ALinkToAFolderIsNotSavedThrough",
     game({.damage = records_a_link_to_a_folder, .told = "is not saved over", .exit_code = 1}),
     {through(kElsewhere, same(kRecords)), saved(kConfig), same(kKept)}},
    {"ALinkToAFifoIsNotSavedThrough",
     game({.damage = records_a_link_to_a_fifo, .told = "is not saved over", .exit_code = 1}),
     {through(kElsewhere, same(kRecords)), saved(kConfig), same(kKept)}},
    // Create Player's save, then the session's.
    {"CreatePlayerSaves", created_player(), kAllSaved},
    // The records of a game saved as it ends, then the session's save.
    {"AGamePlayedToItsEndSaves", game_played(), kAllSaved},
    // The installed game, started by its starter, saves into the data
    // folder; also without its registry file, or with one it cannot read,
    // without a home, in a home renamed since the install, or with a
    // relative configuration folder.
    {"TheInstalledGameSaves", game({.installed = true}), kAllSaved},
    {"TheInstalledGameWithoutItsRegistrySaves", game({.installed = true, .registry = registry_removed}), kAllSaved},
    {"TheInstalledGameWithItsRegistryAFolderSaves", game({.installed = true, .registry = registry_a_folder}),
     kAllSaved},
    {"TheInstalledGameWithItsRegistryDamagedSaves", game({.installed = true, .registry = registry_damaged}),
     kAllSaved},
    {"TheInstalledGameWithoutAHomeSaves", game({.installed = true, .env = {{"HOME", ""}}}), kAllSaved},
    {"TheInstalledGameInARenamedHomeSaves", game({.installed = true, .home_renamed = true}), kAllSaved},
    {"TheInstalledGameWithARelativeConfigurationFolderSaves",
     game({.installed = true, .env = {{"XDG_CONFIG_HOME", "cfg"}}}), kAllSaved},
    // An install file that is a FIFO is refused, never waited on.
    {"TheInstalledGameWithItsInstallFileAFifoEnds",
     game({.told = "skybrawl.install: ", .exit_code = 1, .installed = true, .install_changed = install_file_a_fifo}),
     kAllKept},
    // The installed game's data line changed by hand to name the home, or a
    // folder of the player's holding a file the letter-case-blind match
    // finds: neither was made for the player's files, and the game refuses
    // to start, saying so, and writes nothing there.
    {"TheInstalledGameWithItsDataLineTheHomeIsRefused",
     game({.told = "was not made for the player's records", .exit_code = 1, .installed = true, .data_line = "../../.."}),
     kAllKept},
    {"TheInstalledGameWithItsDataLineAFolderOfThePlayersIsRefused",
     game({.damage = config_spelled_otherwise,
           .told = "was not made for the player's records",
           .exit_code = 1,
           .installed = true,
           .data_line = "../../../Documents"}),
     {same(kRecords), same("Config.cfg"), same(kKept)}},
    // A data folder that cannot be made: the game plays, keeping nothing.
    {"TheInstalledGameWhoseDataFolderCannotBeMadePlaysAndWritesNothing", data_folder_cannot_be_made(), kAllKept},
    // The installed game started in its folder by another name (a link to
    // it, or with ~/.local/lib a link: by `cd -P`, or with a stale PWD)
    // keeps the records of the data folder its install names, and makes no
    // other.
    {"TheInstalledGameStartedThroughALinkToItsFolderKeepsItsDataFolder",
     installed_game_arranged({install_linked_from_games, {.installed = true, .started_in = "Games/skybrawl"}}),
     kAllSaved},
    {"TheInstalledGameStartedByCdPWithTheLibFolderALinkKeepsItsDataFolder",
     installed_game_arranged({lib_linked, {.installed = true, .started_in = ".local/lib/skybrawl"}, Pwd::resolved}),
     kAllSaved},
    {"TheInstalledGameStartedWithAStalePwdWithTheLibFolderALinkKeepsItsDataFolder",
     installed_game_arranged({lib_linked, {.installed = true, .started_in = ".local/lib/skybrawl"}, Pwd::stale}),
     kAllSaved},
    // Over an install of the commit before, its data line relative to the
    // install as resolved, with ~/.local/lib a link and another data
    // folder: the records come along.
    {"AReinstallOverAnInstallOfTheCommitBeforeWithTheLibFolderALinkAndAnotherDataFolder",
     install({.in_the_install = false,
              .told = "records and settings are now in ",
              .arrange = lib_linked,
              .placed = install_file_of_the_commit_before,
              .data_at = kOldData}),
     kAllKept},
    {"AReinstallOverAnInstallWhoseDataLineHoldsANul", reinstall_over_a_data_line_holding_a_nul(), kAllKept},
    // A data folder too long to make: the game plays keeping nothing, the
    // installer installs nothing, and neither leaves a folder of it.
    {"TheInstalledGameWhoseDataFolderIsTooLongToMakeLeavesNoneOfIt",
     installed_game_arranged({data_line_too_long, {.told = "File name too long", .exit_code = 1, .installed = true}}),
     kAllKept},
    {"AnInstallWhoseDataFolderIsTooLongToMakeLeavesNoneOfIt",
     install({.in_the_install = false,
              .exit_code = 1,
              .told = ": File name too long.\nThe earlier install is kept as it was.",
              .then = nothing_left_of_it,
              .data_home = kTooLong.c_str()}),
     kAllKept},
    // Words that say what happened and what to do: a data line naming the
    // root is no data folder; a marker that is a folder or a FIFO is named,
    // to be moved away.
    {"TheInstalledGameWithItsDataLineTheRootIsRefused",
     installed_game_arranged(
         {data_line_the_root, {.told = "The data folder / that ", .exit_code = 1, .installed = true}}),
     kAllKept},
    {"TheInstalledGameWithItsMarkerAFolderNamesIt",
     installed_game_arranged({marker_in_the_way<false>,
                              {.told = "/.skybrawl-data is a folder, not the file that marks it, and the game writes "
                                       "nothing in the folder. Move ",
                               .exit_code = 1,
                               .installed = true}}),
     kAllKept},
    {"AReinstallWithTheMarkerAFifoNamesIt",
     install({.in_the_install = false,
              .exit_code = 1,
              .told = "/.skybrawl-data is a FIFO, not the file that marks it. Move it away or remove it, then "
                      "install again.",
              .arrange = marker_in_the_way<true>}),
     kAllKept},
    // A game started while an install copies ends at once, saying so, and
    // the install goes through.
    {"AGameStartedWhileAnInstallCopiesEnds", install({.in_the_install = false, .game_during_copy = true}),
     kAllKept},
    // Also over an install without an install file, whose game keeps the
    // player's files in its GameData: they then go to the data folder.
    {"AGameStartedWhileAnInstallCopiesOverAnInstallWithoutAnInstallFileEnds",
     install({.arrange = install_without_its_file, .then = only_the_players_aside, .game_during_copy = true}),
     {same(kRecords), same(kConfig), same(kKept), moved("notes.txt", "earlier-install/GameData/notes.txt")}},
    // A reinstall while the installed game runs from the install is
    // refused, leaving the install in place, and the game then saves
    // into the data folder; also where the game's home is a bind mount of
    // the player's, another path to the same folders.
    {"AReinstallWhileTheGameRuns",
     install({.in_the_install = false, .exit_code = 1, .game_runs = true, .told = "is in use as the current folder"}),
     kAllSaved},
    {"AReinstallWhileTheGameRunsThroughABindMount",
     install({.in_the_install = false, .exit_code = 1, .game_runs = true, .game_home_bound = true,
              .told = "is in use as the current folder of skybrawl (process "}),
     kAllSaved},
    // A first install from a CD that holds a player's files: they stay on
    // the CD and none comes into the install or the data folder.
    {"AFirstInstall", install({.earlier = false}), kAllKept},
    // A reinstall over an earlier install that kept the player's files in
    // its GameData moves them into the data folder; over one that kept
    // them in the data folder, leaves them there.
    {"AReinstall", install({}), kAllKept},
    {"AReinstallOverTheDataFolder", install({.in_the_install = false}), kAllKept},
    // Files of those names in the data folder already stay, and the
    // earlier install's go beside them under the next free kept names,
    // which the message names.
    {"AReinstallBesideFilesOfTheSameNames",
     install({.told = "install's GameData/RECORD.bin is now ", .arrange = data_folder_taken, .then = newer_files_kept}),
     {kept(kRecords, "RECORD.bin.bad1"), kept(kConfig, "config.cfg.bad"), same(kKept)}},
    // Moved by copies where the data folder is on another file system;
    // killed as it moves (by renames, and by copies), then installed again:
    // each file whole in one place or the other, and then all moved.
    {"AReinstallMovingToAnotherFileSystem", install({.faults = "data-elsewhere"}), kAllKept},
    {"AReinstallKilledAsItMovesThenAnother",
     install({.faults = "kill-while-moving", .exit_code = 128 + SIGKILL, .again = true}), kAllKept},
    {"AReinstallKilledAsItCopiesToAnotherFileSystemThenAnother",
     install({.faults = "data-elsewhere kill-while-moving", .exit_code = 128 + SIGKILL, .again = true}), kAllKept},
    // Killed at each step of the move, then the installed game started
    // (which starts only once the player's files are in the data folder),
    // then installed again: the player's files are the game's.
    {"AReinstallKilledAtTheFirstMoveThenPlayedThenAnother",
     install({.faults = "kill-at-move-1", .exit_code = 128 + SIGKILL, .again = true, .played = true}), kAllKept},
    {"AReinstallKilledAtTheSecondMoveThenPlayedThenAnother",
     install({.faults = "kill-at-move-2", .exit_code = 128 + SIGKILL, .again = true, .played = true}), kAllKept},
    {"AReinstallKilledAtTheLastMoveThenPlayedThenAnother",
     install({.faults = "kill-at-move-3", .exit_code = 128 + SIGKILL, .again = true, .played = true}), kAllKept},
    {"AReinstallKilledOnceInPlaceThenPlayedThenAnother",
     install({.faults = "kill-when-in-place", .exit_code = 128 + SIGKILL, .again = true, .played = true}),
     kAllSaved},
    {"AReinstallKilledAsItCopiesToAnotherFileSystemThenPlayedThenAnother",
     install({.faults = "data-elsewhere kill-at-move-1", .exit_code = 128 + SIGKILL, .again = true, .played = true}),
     kAllKept},
    // Killed once a copy is linked into the data folder, before its source
    // is removed: the source is that copy, not a file to keep again.
    {"AReinstallKilledOnceACopyIsInThenPlayedThenAnother",
     install({.faults = "data-elsewhere kill-after-move-2",
              .exit_code = 128 + SIGKILL,
              .again = true,
              .then = nothing_kept_twice,
              .played = true}),
     kAllKept},
    // A headless install, over an earlier one whose registry file is
    // gone, writes the key too, and its game saves into the data folder.
    {"AHeadlessInstallThenPlayed",
     install({.arrange = registry_file_removed, .then = key_written, .headless = true, .played = true}), kAllSaved},
    // The player's folders links, as GNU stow folds them: ~/.local,
    // ~/.local/bin or ~/.local/lib a link before the install, or the
    // starter itself after it. The installed game starts by its starter and
    // by its menu entry, and saves in the data folder.
    {"AReinstallWithTheLocalFolderALinkThenStartedBothWays",
     install({.in_the_install = false, .arrange = local_linked, .started_both_ways = true}), kAllSaved},
    {"AReinstallWithTheBinFolderALinkThenStartedBothWays",
     install({.in_the_install = false, .arrange = bin_linked, .started_both_ways = true}), kAllSaved},
    {"AReinstallWithTheLibFolderALinkThenStartedBothWays",
     install({.in_the_install = false, .arrange = lib_linked, .started_both_ways = true}), kAllSaved},
    {"AReinstallThenTheStarterALinkThenStartedBothWays",
     install({.in_the_install = false, .installed = starter_linked, .started_both_ways = true}), kAllSaved},
    // The data folder a link: the install file names it as the player
    // does, so that once he moves what it leads to (and the link with it)
    // the game follows the link there.
    {"AReinstallWithTheDataFolderALinkThenItsFolderMoved",
     install({.in_the_install = false,
              .arrange = data_folder_linked,
              .installed = data_folder_moved,
              .started_both_ways = true}),
     kAllSaved},
    // The data folder of an install from before data folders had a
    // marker: the install claims it, and the game saves there.
    {"AReinstallOverADataFolderWithoutItsMarkerThenStartedBothWays",
     install({.in_the_install = false, .arrange = data_folder_unmarked, .started_both_ways = true}), kAllSaved},
    // The player's files under other spellings of their names reach the
    // data folder under the game's.
    {"AReinstallOverPlayersFilesSpelledOtherwise", install({.placed = players_files_spelled_otherwise}), kAllKept},
    // GameData a link, within the install or out of it, or a volume of
    // its own: the reinstall is refused by name, and nothing changes.
    {"AReinstallWithTheDataALinkInside",
     install({.exit_code = 1, .told = "GameData: a symbolic link in the install", .arrange = data_linked_inside,
              .then = data_still_linked}),
     kAllKept},
    {"AReinstallWithTheDataALinkOutside",
     install({.exit_code = 1, .told = "GameData: a symbolic link in the install", .arrange = data_linked_outside,
              .then = data_still_linked}),
     kAllKept},
    {"AReinstallWithTheDataAMountPoint",
     install({.exit_code = 1, .told = "GameData: a mount point in the install", .arrange = data_mounted}), kAllKept},
    {"AReinstallWithTheDataBoundFromTheSameFileSystem",
     install({.exit_code = 1,
              .told = "GameData: a mount point in the install",
              .arrange = data_bound_from_the_same_file_system,
              .then = bound_copy_whole}),
     kAllKept},
    // A folder of the player's where the CD has a file, and a file where it
    // has a folder: moved into the data folder whole, the folder's mode
    // kept, and the message says where.
    {"AReinstallWithAFolderForAFileAndAFileForAFolder",
     install({.told = "/.local/share/skybrawl/earlier-install.", .arrange = folder_for_file}),
     {same(kRecords), same(kConfig), same(kKept), moved("gHD.bin", "earlier-install/GameData/gHD.bin"),
      moved("MUSIC", "earlier-install/GameData/MUSIC")}},
    // A file of the install the player changed is his: moved aside whole,
    // not removed.
    {"AReinstallWithADataFileThePlayerChanged",
     install({.told = "/.local/share/skybrawl/earlier-install.", .arrange = data_file_changed}),
     {same(kRecords), same(kConfig), same(kKept), moved("gHD.bin", "earlier-install/GameData/gHD.bin")}},
    // A damaged list is never taken for none: of what it does not list
    // only what the CD holds is removed, the changed file goes aside, and
    // the box says the list was damaged.
    {"AReinstallOverAListCutAtItsFinalNewline",
     install({.told = "was damaged", .arrange = list_damaged<cut_final_newline>}), kChangedFileAside},
    {"AReinstallOverAListWithCrlfLineEnds", install({.told = "was damaged", .arrange = list_damaged<crlf_line_ends>}),
     kChangedFileAside},
    {"AReinstallOverAListWithABlankLineAppended",
     install({.told = "was damaged", .arrange = list_damaged<blank_line_appended>}), kChangedFileAside},
    {"AReinstallOverAListWithAMangledLine", install({.told = "was damaged", .arrange = list_damaged<line_mangled>}),
     kChangedFileAside},
    {"AReinstallOverAListCutWithinALine",
     install({.told = "was damaged", .arrange = list_damaged<cut_within_a_line>}), kChangedFileAside},
    {"AReinstallOverAnEmptiedInstallFile",
     install({.told = "was damaged", .arrange = list_damaged<emptied, kInstallFile>}), kChangedFileAside},
    {"AReinstallOverAnInstallFileWithItsFirstLineChanged",
     install({.told = "was damaged", .arrange = list_damaged<first_line_changed, kInstallFile>}), kChangedFileAside},
    // Cut at a line's end, or to nothing (all the install file's data line
    // is followed by): still damaged, and only what the CD holds of what
    // it lacks is removed.
    {"AReinstallOverAListCutAtALineEnd",
     install({.told = "was damaged", .arrange = list_damaged<cut_at_a_line_end>, .then = only_the_changed_file_aside}),
     kChangedFileAside},
    {"AReinstallOverAListCutToNothing",
     install({.told = "was damaged", .arrange = list_damaged<emptied>, .then = only_the_changed_file_aside}),
     kChangedFileAside},
    // A file of the CD's the player shortened or emptied holds the CD's
    // bytes it starts with, and is still his: under a damaged list, or
    // none, it goes aside.
    {"AReinstallOverADamagedListWithADataFileShortened",
     install({.told = "was damaged", .arrange = shortened_under<cut_within_a_line>}), kChangedFileAside},
    {"AReinstallOverAnInstallWithoutAListWithADataFileEmptied",
     install({.arrange = emptied_without_a_list, .then = only_the_changed_file_aside}), kChangedFileAside},
    {"AReinstallWithTheListAFifo",
     install({.again = true, .told = "was damaged", .arrange = list_a_fifo, .then = fifo_aside}), kAllKept},
    // An install file that cannot be read cannot be held: the install is
    // refused, naming it, and nothing changes.
    {"AReinstallOverAnUnreadableInstallFile",
     install({.exit_code = 1, .told = "skybrawl.install: Permission denied.\n", .arrange = list_unreadable}),
     kAllKept},
    // A link at a folder the installer keeps for itself is never a way
    // in: the install is refused, naming it, and nothing of the player's
    // changes.
    {"AReinstallWithTheAsideFolderALinkToAFolderOfThePlayers",
     install({.exit_code = 1, .told = ".skybrawl-aside: not a folder", .arrange = aside_a_link<false>,
              .then = players_folder_untouched}),
     kAllKept},
    {"AReinstallWithTheAsideFolderALinkToTheHome",
     install({.exit_code = 1, .told = ".skybrawl-aside: not a folder", .arrange = aside_a_link<true>,
              .then = players_folder_untouched}),
     kAllKept},
    {"AReinstallWithTheInstallingFolderALinkToAFolderOfThePlayers",
     install({.exit_code = 1, .told = ".skybrawl-installing: not a folder", .arrange = installing_a_link<false>,
              .then = players_folder_untouched}),
     kAllKept},
    {"AReinstallWithTheInstallingFolderALinkToTheHome",
     install({.exit_code = 1, .told = ".skybrawl-installing: not a folder", .arrange = installing_a_link<true>,
              .then = players_folder_untouched}),
     kAllKept},
    // A FIFO at the earlier install's file is refused, never waited on; so
    // is a mount point at the install or at a folder the installer keeps for
    // itself (a folder of the player's bound there, or another file system),
    // which is never entered; and every such folder is judged before any is
    // touched.
    {"AReinstallWithTheInstallFileAFifo",
     install({.exit_code = 1, .told = "skybrawl.install: neither a file nor a folder",
              .arrange = earlier_install_file_a_fifo}),
     kAllKept},
    {"AReinstallWithTheInstallABindMount",
     install({.exit_code = 1, .told = "/.local/lib/skybrawl: a mount point", .arrange = install_bound_from_games}),
     kAllKept},
    {"AReinstallWithTheAsideFolderAFolderOfThePlayersBoundThere",
     install({.exit_code = 1, .told = ".skybrawl-aside: a mount point", .arrange = leftover_bound<false>,
              .then = players_folder_untouched}),
     kAllKept},
    {"AReinstallWithTheInstallingFolderAFolderOfThePlayersBoundThere",
     install({.exit_code = 1, .told = ".skybrawl-installing: a mount point", .arrange = leftover_bound<true>,
              .then = players_folder_untouched}),
     kAllKept},
    {"AReinstallWithTheInstallingFolderAFileSystemOfItsOwn",
     install({.exit_code = 1, .told = ".skybrawl-installing: a mount point", .arrange = installing_a_file_system,
              .then = file_system_untouched}),
     kAllKept},
    {"AReinstallWithACopyLeftAndTheAsideFolderALink",
     install({.exit_code = 1, .told = ".skybrawl-aside: not a folder", .arrange = installing_left_and_aside_a_link,
              .then = installing_left_untouched}),
     kAllKept},
    // The earlier install kept the player's files in another data folder:
    // they come into the new one, and the box says so; where the new one
    // fills part-way, they go back where the earlier game reads them, and
    // the box says no more.
    {"AReinstallIntoAnotherDataFolderThatFillsPutsThePlayersFilesBack",
     install({.in_the_install = false,
              .exit_code = 1,
              .told = ": No space left on device.\nThe earlier install is kept as it was.\n",
              .arrange = new_data_folder_small,
              .then = told_no_more,
              .data_at = "old-data/skybrawl",
              .data_home = "new-data"}),
     kAllKept},
    {"AReinstallOverAnInstallWithAnotherDataFolder",
     install({.in_the_install = false, .told = "records and settings are now in ", .data_at = "old-data/skybrawl"}),
     kAllKept},
    // One whose line was changed to name the home: files of those names
    // there stay.
    {"AReinstallOverAnInstallWhoseDataLineNamesTheHome", reinstall_over_a_data_line_naming_the_home(), kAllKept},
    // A data folder inside the install, which a reinstall replaces, is
    // refused by name.
    {"AReinstallWithTheDataFolderInsideTheInstall",
     install({.exit_code = 1, .told = "skybrawl: the data folder, inside ", .data_home = ".local/lib"}), kAllKept},
    // Over an install without an install file, a move of the player's
    // files that fails part-way takes them back where its game reads them.
    {"AReinstallWithoutAnInstallFileWhoseMoveFailsPartWay",
     install({.exit_code = 1,
              .told = "\nThe earlier install is kept as it was.\n",
              .arrange = data_folder_out_of_inodes}),
     kAllKept},
    // The player's own starter is moved aside, not written over.
    {"AReinstallOverThePlayersOwnStarter",
     install({.told = "not the installer's, is now ", .arrange = players_own_starter, .then = players_starter_kept}),
     kAllKept},
    // An install moved elsewhere and linked back is refused, and the box
    // says it is left as it was.
    {"AReinstallOfAnInstallMovedAndLinkedBack",
     install({.exit_code = 1, .told = "skybrawl is left as it was.\n", .arrange = install_moved_and_linked_back,
              .then = install_still_linked}),
     kAllKept},
    // A folder that cannot be copied whole to another file system stays
    // whole where it is, and the message says so.
    {"AReinstallWithAFolderThatCannotBeCopiedWhole",
     install({.faults = "data-elsewhere",
              .told = "GameData/mine is left where it is",
              .arrange = folder_not_copied_whole,
              .then = folder_left_whole}),
     kAllKept},
    // Over an install from before lists: what the CD supplies is removed,
    // the player's files go to the data folder and the rest aside.
    {"AReinstallOverAnInstallWithoutAList",
     install({.arrange = install_without_its_file, .then = only_the_players_aside}),
     {same(kRecords), same(kConfig), same(kKept), moved("notes.txt", "earlier-install/GameData/notes.txt")}},
    // A full data folder: the install does not go through, and the player's
    // files stay in the earlier install, which is kept.
    {"AReinstallWithTheDataFolderFull",
     install({.exit_code = 1,
              .told = ": No space left on device.\nThe earlier install is kept as it was.\n",
              .arrange = data_folder_full}),
     kAllKept},
    // A file-size limit is told as a full disk is, and nothing changes.
    {"AReinstallPastAFileSizeLimit", install({.exit_code = 1, .file_limit = 1 << 16, .told = ": File too large."}),
     kAllKept},
    // A CD with records, settings and a kept copy of its own never
    // replaces the player's.
    {"AReinstallFromACdWithRecords", install({.cd_records = true}), kAllKept},
    // Carried by a copy where the file system has no hard links, and put
    // in place by two renames where it cannot swap folders.
    {"AReinstallWithoutHardLinks", install({.faults = "no-hard-links"}), kAllKept},
    {"AReinstallWithoutSwappingFolders", install({.faults = "no-folder-swap"}), kAllKept},
    // A reinstall failing at each step leaves the earlier install and the
    // player's files as they were.
    {"AReinstallFailingAsItCopies", install({.faults = "copy-fills-disk", .exit_code = 1}), kAllKept},
    {"AReinstallFailingAsItFlushes", install({.faults = "flush-fails", .exit_code = 1}), kAllKept},
    {"AReinstallFailingAsItSwaps", install({.faults = "swap-fails", .exit_code = 1, .moved_first = true}), kAllKept},
    {"AReinstallFailingAsTheInstallMoves",
     install({.faults = "no-folder-swap installed-cannot-move", .exit_code = 1}), kAllKept},
    {"AReinstallFailingAtTheStarter", install({.faults = "starter-fails", .exit_code = 1, .moved_first = true}),
     kAllKept},
    {"AReinstallFailingAtTheKey", install({.faults = "key-fails", .exit_code = 1, .moved_first = true}), kAllKept},
    // The earlier install left aside by a failed two-rename swap, then
    // put back by the next install.
    {"AReinstallLeavingTheEarlierAsideThenAnother",
     install({.faults = "no-folder-swap aside-cannot-move swap-fails", .exit_code = 1, .again = true}), kAllKept},
    // Two installers at once, the second started at once and after the
    // first has gone some way.
    {"TwoInstallsAtOnce", install({.second_after_ms = {0, 0, 10, 30, 50, 100, 200, 300}}), kAllKept},
    // Killed as it copies, then installed again.
    {"AReinstallKilledAsItCopiesThenAnother",
     install({.faults = "kill-while-copying", .exit_code = 128 + SIGKILL, .again = true}), kAllKept},
};

INSTANTIATE_TEST_SUITE_P(Paths, PlayerFiles, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// ---- The install on every file system a home lives on, and the player's
// files of an earlier install by what its game read.

// Of the data folder, only the player's files and its marker: no name a
// move claimed and no copy's temporary is left there, and the earlier
// install is cleared out.
void nothing_else_in_the_data_folder(PlayerFiles& t) {
    for (const auto& e : fs::directory_iterator(t.player.data_folder())) {
        const std::string name = e.path().filename();
        EXPECT_TRUE(name == ".skybrawl-data" || std::count(std::begin(kPlayerFiles), std::end(kPlayerFiles), name))
            << e.path();
    }
    EXPECT_FALSE(fs::exists(t.player.home / ".local/lib/.skybrawl-aside"));
}

// The player's home a FUSE file system (bindfs of a folder of his), which
// refuses RENAME_NOREPLACE and files of no name, unmounted as the row
// ends: false, with the row's skip, where this machine refuses FUSE.
bool home_on_fuse(PlayerFiles& t) {
    const auto bindfs = find_program("bindfs");
    EXPECT_TRUE(bindfs) << "bindfs is not installed (scripts/test-packages.txt)";
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) t.skipped = std::string("/dev/fuse cannot be opened here: ") + std::strerror(errno);
    else ::close(fuse);
    if (!bindfs || fuse < 0) return false;
    const fs::path disk = t.dir / "home-on-disk";
    fs::create_directory(disk);
    give_to_player(disk);
    Program mount{t.dir / "bindfs"};
    fs::create_directory(mount.folder);
    mount.start({*bindfs, disk.string(), t.player.home.string()}, t.dir, {});
    if (mount.wait_for_exit() != 0) {
        t.skipped = "bindfs cannot mount a file system here: " + mount.standard_error();
        return false;
    }
    t.mounts.push_back(t.player.home);
    return true;
}

// On a home on FUSE: an install, the player's files left in its GameData
// as the game kept them before it had a data folder, a reinstall over it,
// and the installed game played.
Run install_reinstall_and_play_on_fuse() {
    return [](PlayerFiles& t) {
        t.player.make_empty();
        if (!home_on_fuse(t)) return fs::path();
        const fs::path cd = t.the_media().cd;
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "the reinstall" : "the install");
            if (again) {
                t.place_player_files(t.player.installed_data());
                // As the player leaves them: open in nothing, which FUSE
                // would keep under a name of its own once removed.
                for (int fd : t.held) ::close(fd);
                t.held.clear();
            }
            t.player.install(t.program, cd, nullptr);
            EXPECT_EQ(t.program.wait_for_exit(), 0) << t.program.standard_error();
        }
        play_if_it_starts(t);
        nothing_else_in_the_data_folder(t);
        return t.player.data_folder();
    };
}

// The earlier install's data folder holds the player's files, which its
// game read, and its GameData an old records file of another spelling,
// which it never read. Reinstalled with another data folder, the files
// its game read come into the new one, and the stray goes with the rest
// of what is not the installer's.
Run reinstall_beside_a_stray_into_another_data_folder() {
    return [](PlayerFiles& t) {
        t.player.copy_of(t.the_media().installed);
        t.player.make_data_folder();
        t.place_player_files(t.player.data_folder());
        const fs::path stray = t.player.installed_data() / "record.bin";
        write_file(stray, t.made->cd_records);
        give_to_player(stray);
        t.player.install(t.program, t.the_media().cd, nullptr, false, "new-data");
        EXPECT_EQ(t.program.wait_for_exit(), 0) << t.program.standard_error();
        const fs::path data = t.player.home / "new-data/skybrawl";
        EXPECT_TRUE(read_file(data / "earlier-install/GameData/record.bin") == t.made->cd_records)
            << t.program.standard_error();
        return data;
    };
}

const Row kInstallRows[] = {
    // A reinstall on a file system that refuses a rename that must not
    // replace, and also hard links: every move goes another way, and
    // leaves nothing on the way.
    {"AReinstallWhereRenamesCannotRefuseToReplace",
     install({.faults = "no-rename-noreplace", .then = nothing_else_in_the_data_folder}), kAllKept},
    {"AReinstallWhereRenamesCannotRefuseToReplaceNorFilesBeLinked",
     install({.faults = "no-rename-noreplace no-hard-links", .then = nothing_else_in_the_data_folder}), kAllKept},
    {"AnInstallAReinstallAndAGameOnAHomeOnFuse", install_reinstall_and_play_on_fuse(), kAllSaved},
    {"AReinstallIntoAnotherDataFolderTakesTheFilesItsGameRead", reinstall_beside_a_stray_into_another_data_folder(),
     kAllKept},
    // The data folder a link of the player's, which the reinstall looks
    // into for the files its game read, as it moves the player's files of
    // the install there.
    {"AReinstallIntoADataFolderThatIsALink", install({.arrange = data_folder_linked}), kAllKept},
};

INSTANTIATE_TEST_SUITE_P(Installs, PlayerFiles, ::testing::ValuesIn(kInstallRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

}  // namespace
