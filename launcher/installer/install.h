// The install's transaction: the game and its data copied from the CD into
// a folder beside the installed game, with the install file that names the
// data folder and lists what was laid down; the earlier install moved
// aside, its player's files moved into the data folder, and the copy put in
// its place; then its starter and the registry key, and last the desktop's
// menu entry and icon (desktop_files.h). A failure on the way, up
// to the key, takes the copy out again and puts the earlier install (or
// none), the player's files it moved, its starter and its key back as
// they were. The earlier install,
// once replaced, is cleared out into the user's data folder
// (clear_out.h). One install runs at a time, and no game runs from the
// install it replaces or from the new one until it is done: each install
// file, and the earlier install's folder, is held locked.
#pragma once

#include <filesystem>
#include <string>

#include "launcher/installer/desktop_files.h"
#include "launcher/installer/clear_out.h"
#include "launcher/installer/install_list.h"

// Thrown by run when another install holds the lock.
struct AnotherInstallRuns {};

// A file held open and flock-ed until this goes.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    enum Taken { taken, held, absent };
    // Opens path (a file made when create, or a folder; never through a
    // link) and locks it
    // exclusively: held when another holds a lock on it, absent when it is
    // not there to open. Throws StepFailed for anything else.
    Taken take(const std::filesystem::path& path, bool create);
    void release();

private:
    int fd_ = -1;
};

class GameInstall {
public:
    GameInstall(const std::filesystem::path& cd, const std::filesystem::path& prefix);

    // Throws StepFailed, std::filesystem::filesystem_error or
    // AnotherInstallRuns.
    void run();

    // After a failure: what is installed now.
    std::string outcome() const;
    // What became of the folders the install was done with.
    const ClearedOut& cleared() const { return cleared_; }
    // The earlier install's file names its data folder by damaged lines:
    // nothing was taken from what they name.
    bool earlier_data_damaged() const { return earlier_data_damaged_; }
    // Where the player's own starter now is; empty: there was none.
    const std::filesystem::path& starter_kept() const { return starter_kept_; }
    // The player's own files where the desktop's were laid, now aside.
    const std::vector<std::filesystem::path>& desktop_kept() const { return desktop_kept_; }
    // "PATH: why." for each of the desktop's files that could not be laid.
    const std::vector<std::string>& desktop_problems() const { return desktop_problems_; }

private:
    void find_earlier();  // sets earlier_ to the folder that holds the earlier install
    void refuse_what_is_not_the_installs() const;
    void clear_leftovers();
    void lay_down();
    void lock_earlier();
    void put_in_place();
    void put_back() noexcept;
    void put_earlier_back() noexcept;
    void find_earlier_data();
    std::filesystem::path earlier_data() const;  // empty: the new install's, or none
    void refuse_data_inside() const;
    bool laid_starter(const std::filesystem::path& path) const;
    void keep_players_starter();
    static std::filesystem::path keep_aside(const std::filesystem::path& path);
    void lay_desktop_files() noexcept;
    std::filesystem::path game_there() const;
    std::filesystem::path outside(const std::filesystem::path& path) const;
    void write_starter_and_key();
    void clear(const std::filesystem::path& folder, ReadFrom read_from = ReadFrom::game_data);
    ReadFrom earlier_read_from() const { return earlier_reads_data_ ? ReadFrom::data_folder : ReadFrom::game_data; }
    void take_in(const ClearedOut& done);  // into cleared_

    const std::filesystem::path cd_, bin_, starter_, lib_, game_, staged_, aside_, lock_path_;
    FileLock lock_;
    std::filesystem::path earlier_;  // game_, staged_ or aside_; empty: there is none
    bool new_in_place_ = false;      // the copy is in the game's place
    FileLock earlier_lock_, new_lock_;  // the install files, held exclusively
    FileLock earlier_folder_lock_;      // the earlier install's folder, the same
    ClearedOut cleared_;
    // The earlier install's data folder as its install file names it, and
    // whether it has one (its game reads the player's files there), or the
    // lines naming it are damaged.
    std::string earlier_data_folder_;
    bool earlier_reads_data_ = false, earlier_data_damaged_ = false;
    // The player's files the install moved out of the earlier install and
    // its data folder, which a failure puts back.
    ClearedOut moved_;
    std::filesystem::path starter_kept_;
    std::vector<DesktopFile> desktop_;
    ListRead earlier_list_;
    std::vector<std::filesystem::path> desktop_kept_;
    std::vector<std::string> desktop_problems_;
};
