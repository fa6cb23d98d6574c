// The game's sound output: the mix goes to the sound helper
// (sound_helper.h), in whose process the sound library runs. A thread of
// ours starts the helper, answers its asks for each period out of the
// mixer, and starts it again after a back-off when it ends or fails; its
// sends never block, and nothing waits on the helper, so whatever the
// library does (crash, hang, slow start) or the helper says neither ends
// nor holds the game.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/backends.h"
#include "platform/audio/sound_helper.h"
#include "platform/end_state.h"
#include "platform/message_text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Where no descriptor tells a helper's end (pidfd_open refused), how often
// it is looked for.
constexpr int kEndedLookMs = 100;
// The most of a helper's word said.
constexpr size_t kMostShown = 200;

// A started helper: its process (the leader of a process group of its
// own), a descriptor that is readable once it has ended (-1 where the
// system gives none: then its end is looked for), and our end of its
// socket.
struct Helper {
    pid_t pid = -1;
    int ended = -1;
    int socket = -1;
};

// In the child, which only makes calls that are safe after a fork: a group
// of its own, a parent-death signal, signals at their defaults and none
// blocked, standard input and output /dev/null, `socket` on kHelperSocket,
// then the program. Why it did not start goes to `told`.
[[noreturn]] void become_helper(char* const argv[], int socket, int told, pid_t parent) {
    int e = 0;
    if (::setpgid(0, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        e = errno;
    } else if (::getppid() != parent) {
        ::_exit(127);  // the game ended before the signal was set
    } else {
        struct sigaction by_default {};
        by_default.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &by_default, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(socket, kHelperSocket) < 0) {
            e = errno;
        } else {
            if (null > 1 && null != kHelperSocket) ::close(null);
            ::execve(argv[0], argv, environ);
            e = errno;
        }
    }
    while (::write(told, &e, sizeof e) < 0 && errno == EINTR) {}
    ::_exit(127);
}

// Starts the helper with its socket on kHelperSocket and standard error
// ours, in a process group that goes with the program; false, saying why,
// when it does not start. Its parent-death signal comes as the thread that
// started it ends: the output's own thread, which lets it go before it
// ends, so only the program's end, however it comes (a crash, SIGKILL),
// sends it.
bool start_helper(const std::string& program, Helper& h, std::string& why) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("no socket for the sound helper: ") + std::strerror(errno);
        return false;
    }
    // Above the descriptors the child sets, so that none of them is closed
    // as it sets another.
    const int theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperSocket + 1);
    ::close(ends[1]);
    int told[2] = {-1, -1};  // closed by the child's exec
    int e = theirs < 0 || ::pipe2(told, O_CLOEXEC) != 0 ? errno : 0;
    const int told_child = e == 0 ? ::fcntl(told[1], F_DUPFD_CLOEXEC, kHelperSocket + 1) : -1;
    if (e == 0 && told_child < 0) e = errno;
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    const pid_t parent = ::getpid();
    h.pid = e == 0 ? ::fork() : -1;
    if (h.pid == 0) become_helper(argv, theirs, told_child, parent);
    if (e == 0 && h.pid < 0) e = errno;
    for (int fd : {theirs, told[1], told_child})
        if (fd >= 0) ::close(fd);
    if (h.pid > 0) {
        ::setpgid(h.pid, h.pid);  // as the child does, so that the group is there before it is named
        program_end.goes_with_it(h.pid);
        ssize_t n;
        while ((n = ::read(told[0], &e, sizeof e)) < 0 && errno == EINTR) {}
        if (n <= 0) e = 0;
    }
    if (told[0] >= 0) ::close(told[0]);
    if (e != 0) {
        why = "the sound helper " + program + " does not start: " + std::strerror(e);
        if (h.pid > 0) {
            program_end.goes_with_it(0);
            ::waitpid(h.pid, nullptr, 0);  // it has ended, or is about to
        }
        ::close(ends[0]);
        return false;
    }
    h.ended = static_cast<int>(::syscall(SYS_pidfd_open, h.pid, 0));
    h.socket = ends[0];
    return true;
}

// The helper has ended (or cannot be waited for: then it never will be).
bool has_ended(const Helper& h) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(h.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// How an ended helper ended; what it left in its process group is killed
// first, then it is collected.
std::string collect(Helper& h) {
    ::kill(-h.pid, SIGKILL);
    program_end.goes_with_it(0);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(h.pid), &info, WEXITED | WNOHANG);
    if (h.ended >= 0) ::close(h.ended);
    ::close(h.socket);
    if (info.si_code == CLD_EXITED) return "the sound helper ended with exit code " + std::to_string(info.si_status);
    const char* name = sigabbrev_np(info.si_status);
    return std::string("the sound helper ended by SIG") + (name ? name : "?");
}

// Lets a running helper go: it and all it started end, stopped, wedged or
// not reading its socket. It is not waited for.
void let_go(Helper& h) {
    ::kill(-h.pid, SIGKILL);
    program_end.goes_with_it(0);
    ::close(h.socket);
    if (h.ended >= 0) ::close(h.ended);
}

// True when `message` is `word`, then as many numbers as `out` takes, each
// after one blank, and nothing else.
bool numbers(std::string_view message, std::string_view word, std::initializer_list<int*> out) {
    if (!message.starts_with(word)) return false;
    message.remove_prefix(word.size());
    for (int* n : out) {
        if (message.size() < 2 || message[0] != ' ' || message[1] < '0' || message[1] > '9') return false;
        const auto [end, error] = std::from_chars(message.data() + 1, message.data() + message.size(), *n);
        if (error != std::errc{}) return false;
        message.remove_prefix(static_cast<size_t>(end - message.data()));
    }
    return message.empty();
}

class HelperOutput final : public AudioOutput {
public:
    HelperOutput(std::string program, HelperBackOff back_off) : program_(std::move(program)), back_off_(back_off) {}
    ~HelperOutput() override {
        ::eventfd_write(stop_, 1);
        thread_.join();
        ::close(stop_);
    }
    AudioMixer& mixer() override { return mixer_; }

private:
    enum class Served { stopped, ended };
    void run();
    Served serve(Helper& h);
    // Takes a message; false when no helper of a device would say it.
    bool take(int socket, std::string_view message);
    void answer(int socket, int frames);
    bool stop_within(int ms) const {
        pollfd p{stop_, POLLIN, 0};
        while (::poll(&p, 1, ms) < 0 && errno == EINTR) {}
        return p.revents != 0;
    }
    // What the game says: once that there is no device, if the first word
    // is that; once that it went away.
    void no_device(const std::string& why) {
        if (!answered_)
            std::fprintf(stderr, "skybrawl: no sound device (%s); the game plays without sound until there is one\n",
                         why.c_str());
        answered_ = true;
    }
    void device_gone() {
        if (!loss_said_)
            std::fprintf(stderr, "skybrawl: the sound device went away; the game plays without sound until there is "
                                 "one again\n");
        loss_said_ = true;
        playing_ = false;
    }
    // Once, what the first helper that failed said; how it then ends (it is
    // killed) goes unsaid.
    void failed(std::string_view message) {
        if (!failure_said_)
            std::fprintf(stderr, "skybrawl: the sound helper failed, saying \"%s\"; the game plays without sound, "
                                 "starting it again\n", shown_text(message, kMostShown).c_str());
        failure_said_ = answered_ = true;
        playing_ = false;
    }

    AudioMixer mixer_;
    const std::string program_;
    const HelperBackOff back_off_;
    const int stop_ = ::eventfd(0, EFD_CLOEXEC);
    // Of the thread alone.
    bool answered_ = false, loss_said_ = false, failure_said_ = false, playing_ = false;
    int rate_ = kAudioRate, channels_ = 1, period_ = 0;
    // Since when the helper has a device, if it has had one.
    std::optional<std::chrono::steady_clock::time_point> played_from_;
    // A device asks for what it plays: asks beyond twice its rate (after a
    // few periods asked at once) are not mixed, so that a helper that asks
    // without end keeps the mixer, which the game's main thread needs, no
    // busier than twice a device would. The helper plays silence for such a
    // period. The frames it may yet be answered for, and when that was.
    static constexpr double kCreditPeriods = 4.0;
    double credit_ = 0.0;
    std::chrono::steady_clock::time_point credit_at_;
    std::vector<int16_t> frames_;
    std::thread thread_{[this] { run(); }};  // last: it uses all the above
};

void HelperOutput::run() {
    if (stop_ < 0) return no_device("no descriptor left to stop the sound helper with");
    for (int back_off = back_off_.first_ms;;) {
        Helper h;
        std::string why;
        credit_ = kCreditPeriods * kHelperMostFrames;
        credit_at_ = std::chrono::steady_clock::now();
        played_from_.reset();
        if (!start_helper(program_, h, why)) {
            no_device(why);
        } else if (serve(h) == Served::stopped) {
            let_go(h);
            return;
        } else {
            why = collect(h);
            // The program's end takes its helper with it (the ends that
            // leave at once kill it as they go): nothing to tell or start.
            if (program_end.started_ms()) return;
            if (playing_) device_gone();
            no_device(why);
        }
        // A helper that has had a device for as long as the longest
        // back-off worked: the next starts over. One that failed sooner is
        // backed off as one that never played.
        const auto longest = std::chrono::milliseconds(back_off_.last_ms);
        if (played_from_ && std::chrono::steady_clock::now() - *played_from_ >= longest) back_off = back_off_.first_ms;
        if (back_off_.begins) back_off_.begins(back_off);
        if (stop_within(back_off)) return;
        back_off = std::min(2 * back_off, back_off_.last_ms);
    }
}

HelperOutput::Served HelperOutput::serve(Helper& h) {
    bool killed = false;
    for (;;) {
        pollfd fds[3] = {{stop_, POLLIN, 0}, {h.ended, POLLIN, 0}, {h.socket, POLLIN, 0}};
        // A helper that has let go of its socket, or failed, but not ended
        // is listened to no more: it has been killed.
        if (::poll(fds, killed ? 2 : 3, h.ended < 0 ? kEndedLookMs : -1) < 0) {
            if (errno == EINTR) continue;
            return Served::ended;
        }
        if (fds[0].revents != 0) return Served::stopped;
        // A message a turn, so that a flood of them keeps no stop waiting;
        // all it said before its end, for its last words may come just
        // before it ended.
        if (!killed && fds[2].revents != 0) {
            char message[2048];
            const ssize_t n = ::recv(h.socket, message, sizeof message, MSG_DONTWAIT | MSG_TRUNC);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            const std::string_view said(message, std::clamp<ssize_t>(n, 0, sizeof message));
            const bool whole = n > 0 && static_cast<size_t>(n) <= sizeof message;
            if (whole && take(h.socket, said)) continue;
            // Nothing read is an empty message, unless the socket has ended.
            if (n > 0 || (fds[2].revents & POLLHUP) == 0) failed(said);
            ::kill(-h.pid, SIGKILL);
            killed = true;
            continue;
        }
        if (fds[1].revents != 0 || (h.ended < 0 && has_ended(h))) return Served::ended;
    }
}

bool HelperOutput::take(int socket, std::string_view message) {
    int rate = 0, channels = 0, frames = 0;
    if (message == kHelperLost) {
        device_gone();
    } else if (message.starts_with(kHelperNone) && message.size() > kHelperNone.size() + 1 &&
               message[kHelperNone.size()] == ' ') {
        no_device(shown_text(message.substr(kHelperNone.size() + 1), kMostShown));
    } else if (numbers(message, kHelperOpen, {&rate, &channels, &frames})) {
        if (rate < kHelperLeastRate || rate > kHelperMostRate || channels < 1 || channels > kHelperMostChannels ||
            frames < 1 || frames > kHelperMostFrames)
            return false;
        rate_ = rate;
        channels_ = channels;
        period_ = frames;
        credit_ = std::min(credit_, kCreditPeriods * period_);
        playing_ = answered_ = true;
        if (!played_from_) played_from_ = std::chrono::steady_clock::now();
    } else if (numbers(message, kHelperWant, {&frames})) {
        if (!playing_ || frames < 1 || frames > period_) return false;
        answer(socket, frames);
    } else {
        return false;
    }
    return true;
}

void HelperOutput::answer(int socket, int frames) {
    const auto now = std::chrono::steady_clock::now();
    credit_ = std::min(credit_ + 2.0 * rate_ * std::chrono::duration<double>(now - credit_at_).count(),
                       kCreditPeriods * period_);
    credit_at_ = now;
    if (credit_ < frames) return;
    credit_ -= frames;
    frames_.resize(static_cast<size_t>(frames) * channels_);
    mixer_.render(frames_.data(), static_cast<size_t>(frames), rate_, channels_);
    ::send(socket, frames_.data(), frames_.size() * sizeof(int16_t), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

std::unique_ptr<AudioOutput> helper_audio_open(const std::string& program, HelperBackOff back_off) {
    return std::make_unique<HelperOutput>(program, back_off);
}

// Beside the program, as the build makes it and every install copies it.
std::string sound_helper_program() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / kSoundHelperName).string();
}
