// The desktop as the X server has it now. SDL's X11 driver reads the
// monitors once, as its video starts, and keeps their sizes: a desktop
// resized since (xrandr, a monitor unplugged) keeps its old size there.
#pragma once

#include <SDL_rect.h>

struct SDL_Window;

struct X11Desktop {
    SDL_Rect monitor;  // the monitor SDL counts first: the primary one, else the first
    SDL_Rect work;     // that less what the window manager keeps for its panels
};

// Asked on the connection of `window`; nothing on another video driver,
// once the window or the display went away (a box lost alone leaves it),
// or from a server without RandR 1.5.
bool x11_desktop_now(SDL_Window* window, X11Desktop& out);
