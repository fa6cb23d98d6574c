// Asks a program of our own, in a child process, whether a sound device
// opens: a sound library that crashes or waits for good there (a sound
// server stopped, or one without a sink) takes the child with it, never
// the game.
#pragma once

#include <string>

struct ProbeAnswer {
    bool yes = false;
    std::string why;  // when not: what the probe said, or how it ended
};

// Runs `program` by exec with this process's environment, standard input
// and error on /dev/null and standard output read for the answer: "yes"
// alone on a line, or why not. One that has not answered within
// `bound_ms`, or once `cancel_fd` is readable (when not -1), is killed;
// one that crashed or ends without a word answers no.
ProbeAnswer ask_probe(const std::string& program, int bound_ms, int cancel_fd = -1);
