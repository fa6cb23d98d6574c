// A private PulseAudio server for the program tests: the game's sound
// device made to misbehave (stopped, without a sink, losing it).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/eventually.h"

// A server in a folder of its own (its runtime folder, its home, its log),
// reached through its socket there; ended with the object, or with the
// test if that dies first.
class PulseServer {
public:
    bool start(const std::filesystem::path& folder, int sinks) {
        namespace fs = std::filesystem;
        const fs::path runtime = folder / "runtime";
        fs::create_directories(folder / "home");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);  // it refuses a runtime folder others may enter
        socket_ = (runtime / "native").string();
        server_ = "unix:" + socket_;
        const std::string log = (folder / "pulse.log").string(), home = (folder / "home").string();
        const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            // No start-up script (-n), only the modules named here; as root
            // it warns and runs as the user's own server.
            std::vector<const char*> argv = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                             "--disallow-exit", "--use-pid-file=no", "--log-target=stderr",
                                             "-L", native.c_str()};
            const char* const named[] = {"module-null-sink sink_name=one", "module-null-sink sink_name=two"};
            for (int i = 0; i < sinks && i < 2; ++i) argv.insert(argv.end(), {"-L", named[i]});
            argv.push_back(nullptr);
            ::execvp("pulseaudio", const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        return pid_ > 0 && eventually([&] { return pactl("info >/dev/null"); });
    }
    ~PulseServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Stops it as a suspended session does (SIGSTOP), or lets it go on:
    // true once it is stopped, or running again.
    bool pause(bool paused) { return stop_process(pid_, paused); }
    // pactl's command on this server succeeds (the server must run).
    bool pactl(const std::string& command) const {
        return std::system(("PULSE_SERVER=" + server_ + " timeout 20 pactl 2>/dev/null " + command).c_str()) == 0;
    }
    // A client in process `pid` plays into one of its sinks (a stream of its
    // own, not one the server still holds for a client gone).
    bool plays_from(pid_t pid) const {
        return pid > 0 &&
               pactl("list sink-inputs | grep -q 'application.process.id = \"" + std::to_string(pid) + "\"'");
    }
    // A client of the server runs in process `pid`.
    bool has_client(pid_t pid) const {
        return pactl("list clients | grep -q 'application.process.id = \"" + std::to_string(pid) + "\"'");
    }
    const std::string& server() const { return server_; }

private:
    pid_t pid_ = -1;
    std::string socket_, server_;
};
