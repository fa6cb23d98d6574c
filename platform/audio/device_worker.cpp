#include "platform/audio/device_worker.h"

#include "platform/audio/audio.h"
#include "platform/audio/sound_probe.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {
std::atomic<bool> abandoned{false};  // audio_device_abandoned
}  // namespace

// Held by the thread as well, so that all of it outlives an owner that
// stopped waiting for the close.
struct DeviceWorker::Shared {
    std::string probe;
    std::shared_ptr<SoundDevice> device;
    DeviceTimes times;
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> stop = false;  // set under m, read by the thread between its calls
    bool closed = false;
    // Readable once stop is set: a probe under way is not waited for.
    const int stop_fd = ::eventfd(0, EFD_CLOEXEC);

    ~Shared() {
        if (stop_fd >= 0) ::close(stop_fd);
    }
};

DeviceWorker::DeviceWorker(std::string probe, std::shared_ptr<SoundDevice> device, DeviceTimes times)
    : shared_(std::make_shared<Shared>()) {
    shared_->probe = std::move(probe);
    shared_->device = std::move(device);
    shared_->times = times;
    thread_ = std::thread([s = shared_] { run(*s); });
}

DeviceWorker::~DeviceWorker() { close(); }

bool DeviceWorker::close() {
    if (!thread_.joinable()) return true;
    Shared& s = *shared_;
    bool closed;
    {
        std::unique_lock lock(s.m);
        s.stop = true;
        if (s.stop_fd >= 0) ::eventfd_write(s.stop_fd, 1);
        s.cv.notify_all();
        closed = s.cv.wait_for(lock, std::chrono::milliseconds(s.times.close_ms), [&] { return s.closed; });
    }
    if (closed) {
        thread_.join();
        return true;
    }
    std::fprintf(stderr, "skybrawl: the sound device does not answer; ending without it\n");
    thread_.detach();
    abandoned = true;
    return false;
}

bool audio_device_abandoned() { return abandoned; }

void DeviceWorker::run(Shared& s) {
    bool open = false, first_look = true, loss_said = false;
    while (!s.stop) {
        if (open && s.device->gone()) {
            if (!loss_said)
                std::fprintf(stderr, "skybrawl: the sound device went away; the game plays without sound until "
                                     "there is one again\n");
            loss_said = true;
            s.device->close();
            open = false;
        }
        if (!open) {
            const ProbeAnswer answer = ask_probe(s.probe, static_cast<int>(s.times.probe_ms), s.stop_fd);
            if (s.stop) break;
            std::string why = answer.why;
            open = answer.yes && s.device->open(why);
            // Said for the first look alone: a device that is missing or
            // fails as it opens does so every second.
            if (!open && first_look)
                std::fprintf(stderr,
                             "skybrawl: no sound device (%s); the game plays without sound until there is one\n",
                             why.c_str());
            first_look = false;
        }
        std::unique_lock lock(s.m);
        s.cv.wait_for(lock, std::chrono::milliseconds(s.times.look_ms), [&] { return s.stop.load(); });
    }
    if (open) s.device->close();
    std::lock_guard lock(s.m);
    s.closed = true;
    s.cv.notify_all();
}
