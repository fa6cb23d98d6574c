// A fresh current directory with an empty "GameData" folder, on the
// headless platform; removed again after the test.
#pragma once
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdlib.h>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "runtime/types.h"
#include "tests/shell/child_run.h"

struct TempDataFolder : ::testing::Test {
    std::filesystem::path old_cwd, dir;
    HeadlessPlatform* pf = nullptr;

    std::filesystem::path data(const std::string& name) const { return dir / "GameData" / name; }

    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "sb_data_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        std::filesystem::create_directory(dir / "GameData");
        std::filesystem::current_path(dir);
        pf = &headless_install();
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
    }

    static std::vector<u8> read_file(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static void write_file(const std::filesystem::path& p, const std::vector<u8>& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Runs fn as run_in_child does, as a user to whom a file of mode 000 is
    // closed: this one, or "nobody" when the tests run as root (root reads
    // every file). The folder is opened to that user first. nullopt when no
    // such user can be had, or the child did not end by itself.
    std::optional<ChildRun> run_as_other_user(const std::function<int()>& fn) {
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() == 0 && !nobody) return std::nullopt;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
        auto run = run_in_child([&] {
            if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) return 255;
            return fn();
        });
        if (!run || run->signalled || run->code == 255) return std::nullopt;
        return run;
    }

    // Names in the data folder other than those given.
    std::vector<std::string> other_files(std::initializer_list<std::string> expected) const {
        std::vector<std::string> extra;
        for (const auto& e : std::filesystem::directory_iterator(dir / "GameData")) {
            std::string n = e.path().filename().string();
            if (std::find(expected.begin(), expected.end(), n) == expected.end()) extra.push_back(n);
        }
        return extra;
    }
};
