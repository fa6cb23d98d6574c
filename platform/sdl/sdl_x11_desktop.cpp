// Xlib's headers define macros (None, Bool, Status...) that must not reach
// the backend's other files, so this file is compiled on its own.
#include "platform/sdl/sdl_x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include "platform/sdl/sdl_x11.h"

namespace {
// A CARDINAL property of the root window: its values, or none.
struct Cardinals {
    unsigned char* data = nullptr;
    unsigned long count = 0;
    ~Cardinals() {
        if (data) XFree(data);
    }
    // Xlib returns format-32 items as an array of C long, even where long has 64 bits, hence the
    // cast. An index past the end reads as 0.
    long at(unsigned long i) const { return i < count ? reinterpret_cast<const long*>(data)[i] : 0; }
};

void read_cardinals(Display* display, Window root, const char* name, Cardinals& out) {
    Atom type = 0;
    int format = 0;
    unsigned long after = 0;
    // With True the atom is only looked up, not created, so a name the server has never seen gives
    // 0 and no values.
    const Atom property = XInternAtom(display, name, True);
    if (property == 0 || XGetWindowProperty(display, root, property, 0, 1024, False, XA_CARDINAL, &type, &format,
                                            &out.count, &after, &out.data) != Success ||
        format != 32) {
        // A property of another format may still have filled data; a zero count makes at() ignore
        // it, and the destructor frees it.
        out.count = 0;
    }
}
}  // namespace

bool x11_desktop_now(SDL_Window* window, X11Desktop& out) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!window || x11_display_lost() || x11_window_lost(window) || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    int events = 0, errors = 0, major = 0, minor = 0;
    // Version 1.5 counts as 105, the first with XRRGetMonitors.
    if (!XRRQueryExtension(display, &events, &errors) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return false;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (!monitors) return false;
    // Stays 0, the first monitor listed, when none is marked primary.
    int first = 0;
    for (int i = 0; i < count; ++i)
        if (monitors[i].primary) first = i;
    if (count > 0) out.monitor = {monitors[first].x, monitors[first].y, monitors[first].width, monitors[first].height};
    XRRFreeMonitors(monitors);
    if (count <= 0) return false;
    // The window manager's work area of the desktop shown, as SDL reads it.
    out.work = out.monitor;
    Cardinals desktop, areas;
    read_cardinals(display, root, "_NET_CURRENT_DESKTOP", desktop);
    read_cardinals(display, root, "_NET_WORKAREA", areas);
    // Each desktop has four values: x, y, width, height. Desktop 2 starts at index 8 and needs 12
    // values; an unset current desktop reads as 0.
    const unsigned long shown = static_cast<unsigned long>(desktop.at(0)) * 4;
    if (areas.count >= shown + 4) {
        const SDL_Rect area{static_cast<int>(areas.at(shown)), static_cast<int>(areas.at(shown + 1)),
                            static_cast<int>(areas.at(shown + 2)), static_cast<int>(areas.at(shown + 3))};
        // The area can span several monitors, so it is cut to this one: 0,27 3840x1053 on a
        // monitor at 1920,0 of 1920x1080 gives 1920,27 1920x1053. Without overlap the whole
        // monitor stands.
        SDL_Rect both;
        if (SDL_IntersectRect(&area, &out.monitor, &both)) out.work = both;
    }
    return true;
}
