// The X11 side of the SDL backend. SDL's X11 driver leaves a window
// destroyed from outside, or an X server that ends, to Xlib, which ends the
// program at once (exit 1, nothing saved). Here both are only noted, and the
// backend ends the game as a closed window does.
#pragma once

struct SDL_Window;

// From now on errors naming the X window under `window` and the loss of its
// display's connection are noted instead of ending the program. Nothing on
// another video driver.
void x11_watch_window(SDL_Window* window);
// True once after the watched window or its display went away.
bool x11_take_window_lost();
// The watched window's display connection is gone. SDL would wait for ever
// for the server as it hides the window, and its other connection would
// fail as its video ends (Xlib then ends the program, exit 1): the window
// and SDL's video are then left to the program's end.
bool x11_connection_lost();
