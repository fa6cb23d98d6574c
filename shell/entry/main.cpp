#include <unistd.h>

#include <cstdio>

#include "platform/audio/audio.h"
#include "shell/session.h"

int main() {
    const int code = WinMain();
    // Everything is saved and let go by now: a sound device left to its
    // thread may still hold a file of the C library, whose flush at exit
    // would wait for good, so the program ends without that flush.
    if (audio_device_abandoned()) {
        std::fflush(stdout);
        ::_exit(code);
    }
    return code;
}
