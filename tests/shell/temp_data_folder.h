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
    // Runs fn in a child process as a user to whom a file of mode 000 is
    // closed: this one, or "nobody" when the tests run as root (root reads
    // every file). The folder is opened to that user first. What the child
    // wrote on standard error, and fn's result as its exit code; nullopt
    // when no such user can be had.
    struct ChildRun {
        int code;
        std::string err;
    };
    std::optional<ChildRun> run_as_other_user(const std::function<int()>& fn) {
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() == 0 && !nobody) return std::nullopt;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
        int out[2];
        if (::pipe(out) != 0) return std::nullopt;
        std::fflush(stderr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(out[0]);
            ::close(out[1]);
            return std::nullopt;
        }
        if (pid == 0) {
            ::dup2(out[1], 2);
            ::close(out[0]);
            if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(255);
            const int code = fn();
            std::fflush(stderr);
            ::_exit(code);
        }
        ::close(out[1]);
        std::string err;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return std::nullopt;
        return ChildRun{WEXITSTATUS(status), err};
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
