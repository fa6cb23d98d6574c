// The install's transaction: the game and its data copied from the CD into
// a folder beside the installed game, swapped in whole, then its starter and
// the registry key; a failure on the way, up to the key, takes it out again
// and leaves the earlier install (or none), its starter and its key as they
// were. The earlier install, once replaced, is cleared out into the user's
// data folder (earlier_install.h). One install runs at a time.
#pragma once

#include <filesystem>
#include <string>

#include "launcher/installer/earlier_install.h"

// Thrown by run when another install holds the lock.
struct AnotherInstallRuns {};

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

private:
    void find_earlier();  // sets earlier_ to the folder that holds the earlier install
    void clear_leftovers();
    void put_in_place();
    void put_back() noexcept;
    void write_starter_and_key();
    void clear(const std::filesystem::path& folder);

    const std::filesystem::path cd_, bin_, starter_, lib_, game_, staged_, aside_, lock_;
    std::filesystem::path earlier_;  // game_, staged_ or aside_; empty: there is none
    bool new_in_place_ = false;      // the copy is in the game's place
    ClearedOut cleared_;
};
