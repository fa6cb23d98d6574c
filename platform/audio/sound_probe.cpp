/*
 * Runs a program as a child with its standard output on a pipe, and turns what it writes, or how
 * it ends, into yes or a reason for no. ask_probe makes the pipe, spawn_probe starts the child on
 * it, and a poll loop gathers the text until the pipe ends, the bound passes or the cancel
 * descriptor wakes it. A child that started is killed and reaped before the answer is made, so it
 * stays neither running nor as a zombie.
 */
#include "platform/audio/sound_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// Starts the probe with its standard output on `out`. Signals take their
// default action and none is blocked: the game's own handling (a blocked
// or ignored signal) is not the probe's.
int spawn_probe(const std::string& program, int out, pid_t& pid) {
    // The posix_spawn calls return their error number and leave errno alone, so e carries the
    // first failure past the later steps to the cleanup.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    if (int e = posix_spawn_file_actions_init(&files)) return e;
    if (int e = posix_spawnattr_init(&attr)) {
        posix_spawn_file_actions_destroy(&files);
        return e;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int e = posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (e == 0) e = posix_spawn_file_actions_adddup2(&files, out, 1);
    if (e == 0) e = posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // Comes after the dup2, which needs `out` still open; the file actions run in the order they
    // were added.
    if (e == 0) e = posix_spawn_file_actions_addclosefrom_np(&files, 3);
    if (e == 0) e = posix_spawnattr_setsigmask(&attr, &none);
    if (e == 0) e = posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the mask and the default signals set above would be ignored.
    if (e == 0) e = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    if (e == 0) e = ::posix_spawn(&pid, program.c_str(), &files, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return e;
}

}  // namespace

ProbeAnswer ask_probe(const std::string& program, int bound_ms, int cancel_fd) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {false, std::string("no pipe for its probe: ") + std::strerror(errno)};
    pid_t pid = -1;
    const int e = spawn_probe(program, out[1], pid);
    ::close(out[1]);
    if (e != 0) {
        ::close(out[0]);
        return {false, "its probe " + program + " does not start: " + std::strerror(e)};
    }

    enum class End { told, timed_out, cancelled } end = End::told;
    std::string text;
    // A fixed end on the steady clock: interrupted polls and piecemeal output do not extend the
    // bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            end = End::timed_out;
            break;
        }
        pollfd fds[2] = {{out[0], POLLIN, 0}, {cancel_fd, POLLIN, 0}};
        const int n = ::poll(fds, cancel_fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR) {
            end = End::timed_out;
            break;
        }
        if (n <= 0) continue;
        // Looked at before the pipe, so a cancel wins over output that arrives in the same poll.
        if (cancel_fd >= 0 && fds[1].revents != 0) {
            end = End::cancelled;
            break;
        }
        char buf[256];
        const ssize_t r = ::read(out[0], buf, sizeof buf);
        // Past the cap the output is still read but dropped, so a talkative child does not block
        // on a full pipe.
        if (r > 0 && text.size() < 4096) text.append(buf, static_cast<size_t>(r));
        // Only the end of the output finishes the answer: a child that wrote "yes" but keeps the
        // pipe open runs into the bound.
        if (r == 0 || (r < 0 && errno != EINTR)) break;
    }
    ::close(out[0]);
    // Gone already (its status is its own then), or made to go now.
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}

    if (end == End::told && text == "yes\n") return {true, ""};
    if (end == End::timed_out) return {false, "it does not answer"};
    if (end == End::cancelled) return {false, "the look for it was stopped"};
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Only the first line is told: "no card\nmore\n" gives "no card".
    if (text.find('\n') != std::string::npos) text.erase(text.find('\n'));
    if (!text.empty()) return {false, text};
    if (WIFSIGNALED(status)) {
        // The name comes without its prefix, "SEGV" for SIGSEGV, and is null for a signal it does
        // not know.
        const char* name = sigabbrev_np(WTERMSIG(status));
        return {false, std::string("the look for it ended by SIG") + (name ? name : "?")};
    }
    return {false, "the look for it ended with exit code " + std::to_string(WEXITSTATUS(status))};
}
