// The game's sound output: the mix goes to the sound helper
// (sound_helper.h), in whose process the sound library runs. A thread of
// ours starts the helper, answers its asks for each period out of the
// mixer, and starts it again after a back-off when it ends; its sends never
// block, and nothing waits on the helper, so whatever the library does
// (crash, hang, slow start) neither ends nor holds the game.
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
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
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

// Lets a running helper go: its socket's end ends it, also once a stop
// (SIGSTOP) it may be in is over. It is not waited for.
void let_go(Helper& h) {
    ::close(h.socket);
    ::kill(-h.pid, SIGCONT);
    ::close(h.ended);
}

class HelperOutput final : public AudioOutput {
public:
    explicit HelperOutput(std::string program) : program_(std::move(program)) {}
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
    void answer(int socket, const char* message);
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

    AudioMixer mixer_;
    const std::string program_;
    const int stop_ = ::eventfd(0, EFD_CLOEXEC);
    // Of the thread alone.
    bool answered_ = false, loss_said_ = false, playing_ = false;
    int rate_ = kAudioRate, channels_ = 1, back_off_ = kHelperFirstBackOffMs;
    std::vector<int16_t> frames_;
    std::thread thread_{[this] { run(); }};  // last: it uses all the above
};

void HelperOutput::run() {
    if (stop_ < 0) return no_device("no descriptor left to stop the sound helper with");
    for (;;) {
        Helper h;
        std::string why;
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
        if (stop_within(back_off_)) return;
        back_off_ = std::min(2 * back_off_, kHelperLastBackOffMs);
    }
}

HelperOutput::Served HelperOutput::serve(Helper& h) {
    bool killed = false;
    for (;;) {
        pollfd fds[3] = {{stop_, POLLIN, 0}, {h.ended, POLLIN, 0}, {h.socket, POLLIN, 0}};
        // A helper that has let go of its socket but not ended is waited
        // for no more: it has been killed.
        if (::poll(fds, killed ? 2 : 3, -1) < 0) {
            if (errno == EINTR) continue;
            return Served::ended;
        }
        if (fds[0].revents != 0) return Served::stopped;
        // Its last words first, which it may have said just before it ended.
        while (!killed) {
            char message[256];
            const ssize_t n = ::recv(h.socket, message, sizeof message - 1, MSG_DONTWAIT);
            if (n > 0) {
                message[n] = 0;
                answer(h.socket, message);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                ::kill(-h.pid, SIGKILL);
                killed = true;
            } else {
                break;
            }
        }
        if (fds[1].revents != 0) return Served::ended;
    }
}

void HelperOutput::answer(int socket, const char* message) {
    int rate = 0, channels = 0, frames = 0;
    if (std::sscanf(message, "want %d", &frames) == 1 && playing_) {
        frames = std::clamp(frames, 0, kHelperMostFrames);
        frames_.resize(static_cast<size_t>(frames) * channels_);
        mixer_.render(frames_.data(), static_cast<size_t>(frames), rate_, channels_);
        ::send(socket, frames_.data(), frames_.size() * sizeof(int16_t), MSG_NOSIGNAL | MSG_DONTWAIT);
    } else if (std::sscanf(message, "open %d %d %d", &rate, &channels, &frames) == 3 && rate > 0 && channels > 0 &&
               channels <= 8) {
        rate_ = rate;
        channels_ = channels;
        playing_ = answered_ = true;
        back_off_ = kHelperFirstBackOffMs;
    } else if (std::strcmp(message, "lost") == 0) {
        device_gone();
    } else if (std::strncmp(message, "none ", 5) == 0) {
        no_device(message + 5);
    }
}

}  // namespace

std::unique_ptr<AudioOutput> helper_audio_open(const std::string& program) {
    return std::make_unique<HelperOutput>(program);
}

// Beside the program, as the build makes it and every install copies it.
std::string sound_helper_program() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / kSoundHelperName).string();
}
