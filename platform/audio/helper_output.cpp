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

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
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
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A started helper: its process (the leader of a process group of its
// own), a descriptor that is readable once it has ended, and our end of
// its socket.
struct Helper {
    pid_t pid = -1;
    int ended = -1;
    int socket = -1;
};

// Starts the helper with its socket on kHelperSocket, standard error ours,
// signals at their defaults and none blocked; false, saying why, when it
// does not start.
bool start_helper(const std::string& program, Helper& h, std::string& why) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("no socket for the sound helper: ") + std::strerror(errno);
        return false;
    }
    // Above kHelperSocket, so that the dup below always makes a new one.
    const int theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperSocket + 1);
    ::close(ends[1]);
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int e = theirs < 0 ? errno : 0;
    if (e == 0) e = posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (e == 0) e = posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (e == 0) e = posix_spawn_file_actions_adddup2(&files, theirs, kHelperSocket);
    if (e == 0) e = posix_spawnattr_setsigmask(&attr, &none);
    if (e == 0) e = posix_spawnattr_setsigdefault(&attr, &all);
    if (e == 0) e = posix_spawnattr_setpgroup(&attr, 0);
    if (e == 0)
        e = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    if (e == 0) e = ::posix_spawn(&h.pid, program.c_str(), &files, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (theirs >= 0) ::close(theirs);
    if (e == 0) h.ended = static_cast<int>(::syscall(SYS_pidfd_open, h.pid, 0));
    if (e != 0 || h.ended < 0) {
        why = "the sound helper " + program + " does not start: " + std::strerror(e != 0 ? e : errno);
        if (e == 0) ::kill(h.pid, SIGKILL);
        ::close(ends[0]);
        return false;
    }
    h.socket = ends[0];
    return true;
}

// How an ended helper ended; it is collected, and what it left in its
// process group is killed first.
std::string collect(Helper& h) {
    ::kill(-h.pid, SIGKILL);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(h.pid), &info, WEXITED | WNOHANG);
    ::close(h.ended);
    ::close(h.socket);
    if (info.si_code == CLD_EXITED) return "the sound helper ended with exit code " + std::to_string(info.si_status);
    const char* name = sigabbrev_np(info.si_status);
    return std::string("the sound helper ended by SIG") + (name ? name : "?");
}

// Lets a running helper go: it and all it started end, stopped, wedged or
// not reading its socket. It is not waited for.
void let_go(Helper& h) {
    ::kill(-h.pid, SIGKILL);
    ::close(h.socket);
    ::close(h.ended);
}

// What a helper said, fit for one line of ours: no control characters (as
// \xNN), and not too long.
std::string printable(std::string_view text) {
    constexpr size_t kMost = 200;
    std::string out;
    for (const unsigned char c : text.substr(0, kMost)) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
    return text.size() > kMost ? out + "..." : out;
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
                                 "starting it again\n", printable(message).c_str());
        failure_said_ = answered_ = true;
        playing_ = false;
    }

    AudioMixer mixer_;
    const std::string program_;
    const HelperBackOff back_off_;
    const int stop_ = ::eventfd(0, EFD_CLOEXEC);
    // Of the thread alone.
    bool answered_ = false, loss_said_ = false, failure_said_ = false, playing_ = false;
    int rate_ = kAudioRate, channels_ = 1, period_ = 0, next_back_off_ = back_off_.first_ms;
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
    for (;;) {
        Helper h;
        std::string why;
        credit_ = kCreditPeriods * kHelperMostFrames;
        credit_at_ = std::chrono::steady_clock::now();
        if (!start_helper(program_, h, why)) {
            no_device(why);
        } else if (serve(h) == Served::stopped) {
            let_go(h);
            return;
        } else {
            why = collect(h);
            if (playing_) device_gone();
            no_device(why);
        }
        if (stop_within(next_back_off_)) return;
        next_back_off_ = std::min(2 * next_back_off_, back_off_.last_ms);
    }
}

HelperOutput::Served HelperOutput::serve(Helper& h) {
    bool killed = false;
    for (;;) {
        pollfd fds[3] = {{stop_, POLLIN, 0}, {h.ended, POLLIN, 0}, {h.socket, POLLIN, 0}};
        // A helper that has let go of its socket, or failed, but not ended
        // is listened to no more: it has been killed.
        if (::poll(fds, killed ? 2 : 3, -1) < 0) {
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
            if (n > 0) failed(said);
            ::kill(-h.pid, SIGKILL);
            killed = true;
            continue;
        }
        if (fds[1].revents != 0) return Served::ended;
    }
}

bool HelperOutput::take(int socket, std::string_view message) {
    int rate = 0, channels = 0, frames = 0;
    if (message == kHelperLost) {
        device_gone();
    } else if (message.starts_with(kHelperNone) && message.substr(kHelperNone.size()).starts_with(' ')) {
        no_device(printable(message.substr(kHelperNone.size() + 1)));
    } else if (numbers(message, kHelperOpen, {&rate, &channels, &frames})) {
        if (rate < kHelperLeastRate || rate > kHelperMostRate || channels < 1 || channels > kHelperMostChannels ||
            frames < 1 || frames > kHelperMostFrames)
            return false;
        rate_ = rate;
        channels_ = channels;
        period_ = frames;
        credit_ = std::min(credit_, kCreditPeriods * period_);
        playing_ = answered_ = true;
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
    next_back_off_ = back_off_.first_ms;  // a device plays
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
