/*
 * Picks the output by platform kind: the headless mixer, or for other kinds the sound helper.
 */
#include "platform/audio/audio.h"

#include "platform/audio/backends.h"
#include "platform/audio/sound_helper.h"

std::unique_ptr<AudioOutput> audio_open(PlatformKind kind) {
    return kind == PlatformKind::headless
               ? headless_audio_open()
               : helper_audio_open(sound_helper_program(), {kHelperFirstBackOffMs, kHelperLastBackOffMs});
}
