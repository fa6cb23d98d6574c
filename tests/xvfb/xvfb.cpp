/*
 * Runs a throwaway X server for tests and works on it from outside. start forks the server and
 * learns its display number through a pipe; the other calls work on a display name such as the one
 * it stores. The Xvfb object holds the child's pid and, from the first resize on, one open
 * connection, and stop gives up both. The free functions open a connection, or run xwd, for a
 * single call and close it again. Failures come back as false or an empty optional.
 */
#include "tests/xvfb/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/eventually.h"

// The first directory in the list with an executable entry of that name wins; without PATH,
// /usr/bin and then /bin are tried.
std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string p = dir + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return std::nullopt;
}

// A start that fails after the fork leaves pid_ set, so stop still reaps the child. If the fork
// itself fails, pid_ is -1 and the pipe has no writer, which ends the wait below at once.
bool Xvfb::start(const std::string& program, int depth, int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);   // never outlive the test
        ::close(fds[0]);
        // The write end stays open across exec; the server gets its number as text and writes the
        // display it chose there, followed by a newline.
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // With the parent's write end closed, a server that dies early hangs up the pipe: read returns
    // 0 and the wait ends before its minute is over.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline && ::poll(&p, 1, 100) >= 0) {
        // A poll that times out after 100 ms leaves revents 0 and goes round again, so the
        // deadline is checked even while the server is silent.
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return false;
    // The bytes "99" and a newline give ":99".
    display_ = ":" + number;
    return true;
}

bool Xvfb::pause(bool paused) { return stop_process(pid_, paused); }

void Xvfb::stop() {
    // Closed while the server is still there, because Xlib by default ends the whole process when
    // a connection breaks.
    if (randr_) XCloseDisplay(randr_);
    randr_ = nullptr;
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::kill(pid_, SIGCONT);  // a stopped server takes the signal only then
        ::waitpid(pid_, nullptr, 0);
    }
    // Makes a second stop, such as the destructor's after an explicit one, do nothing.
    pid_ = -1;
}

bool Xvfb::resize(int width, int height) {
    if (!randr_) randr_ = XOpenDisplay(display_.c_str());
    if (!randr_) return false;
    Display* d = randr_;
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
    if (!res || res->noutput < 1 || res->ncrtc < 1) {
        if (res) XRRFreeScreenResources(res);
        return false;
    }
    RROutput output = res->outputs[0];
    RRMode mode = 0;
    for (int i = 0; i < res->nmode; ++i)
        if (static_cast<int>(res->modes[i].width) == width && static_cast<int>(res->modes[i].height) == height)
            mode = res->modes[i].id;
    if (!mode) {
        // A mode of its own, which lives as long as the connection does.
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo info{};
        info.width = static_cast<unsigned>(width);
        info.height = static_cast<unsigned>(height);
        // Totals equal to the visible size mean no blanking, so width * height * 60 is a clock of
        // 60 frames a second: 18,432,000 for 640 x 480.
        info.hTotal = info.width;
        info.vTotal = info.height;
        info.dotClock = static_cast<unsigned long>(width) * height * 60;
        // Only a pointer is stored, so name has to live until XRRCreateMode has returned.
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        mode = XRRCreateMode(d, root, &info);
        XRRAddOutputMode(d, output, mode);
    }
    // The screen as large as both sizes while the monitor changes.
    const int mm_w = width * 254 / 960, mm_h = height * 254 / 960;
    // The grab keeps other clients from acting on the sizes in between.
    XGrabServer(d);
    Window none = 0;
    int x = 0, y = 0;
    unsigned was_w = 0, was_h = 0, border = 0, depth = 0;
    XGetGeometry(d, root, &none, &x, &y, &was_w, &was_h, &border, &depth);
    // RandR refuses a monitor area that reaches outside the screen, so the screen grows first and
    // shrinks last: 320 x 480 to 640 x 240 passes through 640 x 480.
    if (width > static_cast<int>(was_w) || height > static_cast<int>(was_h))
        XRRSetScreenSize(d, root, std::max(width, static_cast<int>(was_w)), std::max(height, static_cast<int>(was_h)),
                         mm_w, mm_h);
    const Status s = XRRSetCrtcConfig(d, res, res->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1);
    // The millimetres match 96 dots an inch: 640 * 254 / 960 is 169.
    XRRSetScreenSize(d, root, width, height, mm_w, mm_h);
    XUngrabServer(d);
    XSync(d, False);
    XRRFreeScreenResources(res);
    return s == RRSetConfigSuccess;
}

namespace {
// A window manager's message of `protocol` to `window`, with its time.
XEvent protocol_message(Display* d, unsigned long window, const char* protocol, long time) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, protocol, False));
    e.xclient.data.l[1] = time;
    // A ping names the pinged window here; WM_DELETE_WINDOW has no use for it.
    e.xclient.data.l[2] = static_cast<long>(window);
    return e;
}
}  // namespace

bool ask_to_close(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XEvent e = protocol_message(d, window, "WM_DELETE_WINDOW", CurrentTime);
    // True means the event could be sent, not that the program acted on it.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

bool answers_ping(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    // The answer goes to the root window, as a window manager would see it.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Counted across calls, so a late answer to an earlier ping has another time and is not taken
    // for this one.
    static long pings = 0;
    XEvent e = protocol_message(d, window, "_NET_WM_PING", ++pings);  // its time, told back
    const XClientMessageEvent asked = e.xclient;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    const bool answered = eventually([&] {
        while (XPending(d) > 0) {
            XEvent got;
            XNextEvent(d, &got);
            // The answer is the same message sent on to the root, its window field changed to
            // match, so only the type, protocol and time are compared.
            if (got.type == ClientMessage && got.xclient.message_type == asked.message_type &&
                got.xclient.data.l[0] == asked.data.l[0] && got.xclient.data.l[1] == asked.data.l[1])
                return true;
        }
        return false;
    });
    XCloseDisplay(d);
    return answered;
}

std::optional<Screenshot> xwd_root(const std::string& xwd, const std::string& display) {
    std::string cmd = xwd + " -root -silent -display " + display;
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    ::pclose(f);
    // popen succeeds even when xwd cannot run, so that failure shows up here as too little data.
    // The 100 bytes also cover the highest field read below, 19, which ends at byte 80.
    if (data.size() < 100) return std::nullopt;
    auto field = [&](int i) {   // the header's big-endian 32-bit fields
        const uint8_t* p = data.data() + 4 * i;
        return static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    };
    uint32_t header_size = field(0), width = field(4), height = field(5), byte_order = field(7);
    uint32_t bits_per_pixel = field(11), bytes_per_line = field(12);
    uint32_t red_mask = field(14), green_mask = field(15), blue_mask = field(16), ncolours = field(19);
    // Packed 24-bit pixels or 32-bit ones, rows bytes_per_line apart.
    if (bits_per_pixel != 24 && bits_per_pixel != 32) return std::nullopt;
    const uint32_t pixel_bytes = bits_per_pixel / 8;
    // The pixels follow the header and a colour table of 12 bytes an entry: a header of 107 bytes
    // and 256 colours put them at 3179.
    size_t start = header_size + 12 * ncolours;
    if (data.size() < start + static_cast<size_t>(bytes_per_line) * height) return std::nullopt;
    auto channel = [](uint32_t v, uint32_t mask) {
        // Moves the masked bits down to bit 0: mask 0xFF00 has 8 trailing zeros, so 0x123456 gives
        // 0x34.
        return (v & mask) >> std::countr_zero(mask) & 0xFF;
    };
    Screenshot s;
    s.width = static_cast<int>(width);
    s.height = static_cast<int>(height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = data.data() + start + y * bytes_per_line + x * pixel_bytes;
            uint32_t v = 0;
            // Byte order 0 puts the first byte lowest; otherwise it goes highest, at shift 16 for
            // 3-byte pixels and 24 for 4-byte ones.
            for (uint32_t b = 0; b < pixel_bytes; ++b)
                v |= static_cast<uint32_t>(p[b]) << (8 * (byte_order == 0 ? b : pixel_bytes - 1 - b));
            s.rgb.push_back(channel(v, red_mask) << 16 | channel(v, green_mask) << 8 | channel(v, blue_mask));
        }
    return s;
}
