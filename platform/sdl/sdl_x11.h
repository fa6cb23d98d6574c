// The X11 side of the SDL backend. SDL's X11 driver leaves a window
// destroyed from outside, or an X server that ends, to Xlib, which ends the
// program at once (exit 1, nothing saved). Here both are only noted, for
// every window the backend watches, and the backend ends what the window
// showed: the game as a closed window does, a dialog as lost.
#pragma once

#include <string>

struct SDL_Window;

// From now on the X window under `window` destroyed, errors naming it, and
// the loss of its display's connection are noted as its loss instead of
// ending the program. Every window the backend shows is watched, from when
// it has its renderer or surface until the backend destroys it: SDL makes
// the X window anew for a GL one, and what it still does with the first is
// not a loss. Nothing on another video driver. `the_games`: the game's own
// window, whose loss ends the program, where a box's ends only the box.
void x11_watch_window(SDL_Window* window, bool the_games = false);
// Before the backend destroys `window` itself: errors naming it are no
// longer its loss.
void x11_unwatch_window(SDL_Window* window);
// True once after the watched `window` or its display went away; the backend
// asks after each of its windows as it takes in events.
bool x11_take_window_lost(SDL_Window* window);
// The watched `window` or its display went away (told or not). The backend
// neither draws on it nor destroys it: SDL and GL would wait for the
// server's answer (hiding it waits for an unmap that never comes) or go on
// with what a failed request left unset (a size to draw at). It is left to
// the program's end.
bool x11_window_lost(SDL_Window* window);
// A watched window or its display went away. SDL's video is then left to the
// program's end: ending it puts Xlib's own error handler back before it
// reads what the loss left on its connections, or waits on a dead one.
bool x11_loss_seen();
// Before SDL's video ends (its connection closes with it): nothing is
// watched on it any more.
void x11_forget_display();
// The connection of the watched windows' display ended.
bool x11_display_lost();
// The display's connection ended, or the game's own window went away.
bool x11_game_lost();
// Asks the watched windows' display on a connection of its own (the
// program's may be held inside a request), waiting at most timeout_ms for
// the server to begin its answer: false when it does not. Before a window
// is watched, the display DISPLAY names. Safe on any thread; uses no Xlib.
bool x11_display_answers_apart(int timeout_ms);
// Asks the watched windows' display whether it is still there (a round
// trip, which also finds a connection that ended unseen); true before any
// window was watched.
bool x11_display_answers();
// The X display that DISPLAY names, asked whether SDL's X11 driver can show
// windows on it: why not, in words, empty when it can.
struct X11Display {
    bool opens = false;
    std::string problem;
};
X11Display x11_display_check();
