// One thread owns a sound device: it opens it, looks for it every second
// while there is none or after it went, and closes it. The sound library
// may wait for good (a stopped sound server) or crash (a server without a
// sink), so no call into it runs on the caller's thread, and before each
// open in this process a probe in a child process must say that a device
// opens (sound_probe.h). The close is waited for a bounded time; a device
// that does not answer is left to the thread, which keeps alive what the
// device uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

// The device's calls, made on the worker's thread only.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Opens it in this process; false, saying why, when it does not.
    virtual bool open(std::string& why) = 0;
    // It has gone since it opened.
    virtual bool gone() = 0;
    virtual void close() = 0;
};

struct DeviceTimes {
    uint32_t look_ms = 1000;   // between looks for a device or its loss
    uint32_t probe_ms = 1000;  // the probe's bound
    uint32_t close_ms = 1000;  // how long close() waits
};

class DeviceWorker {
public:
    // Starts the thread; the first look runs at once, and the caller does
    // not wait for it.
    DeviceWorker(std::string probe, std::shared_ptr<SoundDevice> device, DeviceTimes times = {});
    ~DeviceWorker();  // closes, as close() does
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // Stops the looks and closes the device. False, said on standard
    // error, when the close has not ended within close_ms: the thread is
    // then left to it, and nothing waits for it.
    bool close();

private:
    struct Shared;
    static void run(Shared& s);
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
