// A private X server for tests of real windows, and screenshots of it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's path on $PATH, if there is one.
std::optional<std::string> find_program(const std::string& name);

struct _XDisplay;

// An Xvfb of 640 x 480 at 24 bits (unless asked otherwise) on a display
// number it picks itself, ended with the object (or with the test, if that
// dies first).
class Xvfb {
public:
    bool start(const std::string& program, int depth = 24, int width = 640, int height = 480);
    // Ends the server as a script stopping it does (SIGTERM) and waits for it.
    void stop();
    // Stops the server as a suspended session does (SIGSTOP), or lets it go
    // on: true once it is stopped, or running again.
    bool pause(bool paused);
    ~Xvfb() { stop(); }
    const std::string& display() const { return display_; }
    // Gives the screen another size through RandR, as xrandr does, up to
    // the size it started with; the size lasts while this object holds the
    // connection that made it (until stop).
    bool resize(int width, int height);

private:
    pid_t pid_ = -1;
    std::string display_;
    _XDisplay* randr_ = nullptr;
};

// Asks `window` on `display` to close, as a window manager does when its
// close button is pressed (WM_DELETE_WINDOW); false when it could not be sent.
bool ask_to_close(const std::string& display, unsigned long window);

// The program that made `window` on `display` has taken in every event the
// server sent it before now: it answers a ping (_NET_WM_PING, which SDL
// answers as it takes in its events) within the shared limit.
bool answers_ping(const std::string& display, unsigned long window);

// The root window as 0xRRGGBB values.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The root window through xwd's dump.
std::optional<Screenshot> xwd_root(const std::string& xwd, const std::string& display);
