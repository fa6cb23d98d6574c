// A fresh current directory with an empty "GameData" folder, on the
// headless platform; removed again after the test.
#pragma once
#include <gtest/gtest.h>

#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
    // Runs fn in a child process: what the child wrote on standard error,
    // and fn's result as its exit code (128 + the signal for a child that
    // a signal ended, an uncaught exception's abort among them).
    struct ChildRun {
        int code;
        std::string err;
        bool signalled = false;
    };
    static std::optional<ChildRun> run_in_child(const std::function<int()>& fn) {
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
        if (WIFSIGNALED(status)) return ChildRun{128 + WTERMSIG(status), err, true};
        return ChildRun{WEXITSTATUS(status), err};
    }
    // The same as a user to whom a file of mode 000 is closed: this one, or
    // "nobody" when the tests run as root (root reads every file). The
    // folder is opened to that user first. nullopt when no such user can be
    // had, or the child did not end by itself.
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

    // For a child: its address space limited to `spare` bytes past what it
    // holds now, as under `prlimit --as`; an allocation past that fails.
    static void memory_limit_to(std::size_t spare) {
        ::malloc_trim(0);  // what the heap holds free is not spare
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + spare;
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_AS, &r);
    }
    // For a child: every block the heap still gives is taken (and never
    // given back), so that the next allocation fails.
    static void memory_use_up() {
        memory_limit_to(1u << 20);
        void** kept = nullptr;
        for (std::size_t n = 1u << 16; n >= sizeof(void*);) {
            void** block = static_cast<void**>(std::malloc(n));
            if (!block) {
                n /= 2;
                continue;
            }
            *block = kept;
            kept = block;
        }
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
