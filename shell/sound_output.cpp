#include "shell/sound_output.h"

#include "platform/audio/audio_mixer.h"
#include "platform/platform.h"
#include "shell/file_open.h"

#include <algorithm>
#include <cstring>

int sound_enabled = 1;
std::unique_ptr<AudioOutput> sound_device;
int sound_ready = 0;
SoundBuffer effect_buffers[kEffectBufferCount];
SoundBuffer music_buffer;
uint32_t music_buffer_bytes = 0;

int music_request_pending = 0;
char music_path[kMusicPathSize];
std::atomic<int> music_request_loop{0};

std::FILE* music_file = nullptr;
uint32_t music_file_size = 0;
std::atomic<uint32_t> music_file_left{0};
int music_loop = 1;
std::atomic<int> music_active{0};
int music_stream_error = 0;
uint32_t music_write_pos = 0;
int32_t music_silence_left = 0;
AdpcmState music_decoder;

uint32_t music_timer = 0;
std::unique_ptr<BinarySemaphore> music_semaphore;

namespace {

uint8_t music_read_buffer[kMusicReadBytes];

AudioMixer& mixer() { return sound_device->mixer(); }

// Locks a range of the music buffer. A failed lock is tried once more, after
// a restore when the buffer was lost; a second failure gives up.
bool music_lock(uint32_t offset, uint32_t bytes, AudioLock& out) {
    AudioStatus s = mixer().lock(music_buffer, offset, bytes, out);
    if (s == AudioStatus::ok) return true;
    if (s == AudioStatus::lost) mixer().restore(music_buffer);
    return mixer().lock(music_buffer, offset, bytes, out) == AudioStatus::ok;
}

int16_t* samples(uint8_t* p) { return reinterpret_cast<int16_t*>(p); }

uint32_t wrap(uint32_t pos) { return pos >= music_buffer_bytes ? pos - music_buffer_bytes : pos; }

// Opens a music file; an empty, unreadable or non-regular file plays as a
// missing one, so the stream never waits on data that cannot come. What is
// wrong with a file is told once: the game asks for its songs again and
// again.
std::FILE* music_open(const char* path, uint32_t& size) {
    OpenedFile f = file_open_checked(path, 0x7FFFFFFF, Tell::once);
    if (f.status != FileOpen::ok || f.size == 0) return nullptr;
    size = static_cast<uint32_t>(f.size);
    return f.file.release();
}

// After a one-shot file: silence up to the play position.
void music_write_silence(uint32_t w) {
    AudioLock l;
    if (w > 0 && mixer().lock(music_buffer, music_write_pos, w, l) == AudioStatus::ok) {
        std::memset(l.part1, 0, l.bytes1);
        if (l.part2) std::memset(l.part2, 0, l.bytes2);
        music_write_pos = wrap(music_write_pos + l.bytes1 + l.bytes2);
        mixer().unlock(music_buffer, l);
        if (l.bytes1 % 4 != 0) music_silence_left = 0;
    }
    music_silence_left -= static_cast<int32_t>(w);
}

}  // namespace

int snd_init() {
    sound_device = audio_open(platform_kind());
    if (!sound_device) return 0;
    music_semaphore = std::make_unique<BinarySemaphore>();
    music_buffer = mixer().create_buffer(kMusicBufferBytes, false);
    if (music_buffer) {
        music_buffer_bytes = kMusicBufferBytes;
        music_timer = platform().periodic_start(kMusicPeriodMs, music_timer_tick);
        if (music_timer == 0) {
            mixer().release(music_buffer);
            music_buffer = {};
            music_buffer_bytes = 0;
        }
    }
    for (SoundBuffer& b : effect_buffers) b = mixer().create_buffer(kEffectBufferBytes, true);
    sound_ready = 1;
    return 1;
}

void snd_shutdown() {
    // The music thread goes first, so nothing it uses disappears under it.
    if (music_timer != 0) {
        platform().periodic_kill(music_timer);
        music_timer = 0;
    }
    if (sound_device) {
        for (SoundBuffer& b : effect_buffers) {
            if (b) {
                mixer().stop(b);
                mixer().release(b);
            }
            b = {};
        }
    }
    music_stop();
    music_semaphore.reset();
    if (music_buffer) {
        mixer().release(music_buffer);
        music_buffer = {};
        music_buffer_bytes = 0;
    }
    sound_device.reset();
    sound_ready = 0;
}

void snd_play_effect(int buffer, const uint8_t* data, uint32_t bytes) {
    if (buffer < 0 || buffer >= kEffectBufferCount || !effect_buffers[buffer]) return;
    SoundBuffer b = effect_buffers[buffer];
    mixer().stop(b);
    bytes = std::min(bytes, kEffectMaxBytes);
    if (bytes == 0) return;  // playing from the buffer's end would replay what lies before it
    AudioLock l;
    if (mixer().lock(b, 0, 0, l, true) != AudioStatus::ok) return;
    if (l.bytes1 != kEffectBufferBytes) {
        mixer().unlock(b, l);
        return;
    }
    // Decoded into the tail, so that the sound ends where the buffer does and
    // the buffer stops by itself.
    uint32_t start = kEffectBufferBytes - 8 * bytes;
    AdpcmState state;
    adpcm_decode_upsample(data, samples(l.part1 + start), bytes, state);
    mixer().unlock(b, l);
    mixer().set_position(b, start);
    mixer().play(b, false);
}

void music_request(std::string_view path, int loop) {
    if (!sound_ready || !music_semaphore || !music_buffer) return;
    music_semaphore->wait();
    // A path too long for the request is refused rather than cut into the
    // name of another file: it then fails to open like a missing one.
    size_t n = path.size() < kMusicPathSize ? path.size() : 0;
    std::memcpy(music_path, path.data(), n);
    music_path[n] = 0;
    music_request_loop = loop;
    music_request_pending = 1;
    music_semaphore->release();
}

void music_stop() {
    if (!sound_ready || !music_semaphore) return;
    music_semaphore->wait();
    music_stop_unlocked();
    music_semaphore->release();
}

void music_stop_unlocked() {
    if (music_buffer) mixer().stop(music_buffer);
    music_active = 0;
    music_stream_error = 0;
    if (music_file) {
        std::fclose(music_file);
        music_file = nullptr;
    }
    if (!music_buffer) return;
    mixer().set_position(music_buffer, 0);
    AudioLock l;
    AudioStatus s = mixer().lock(music_buffer, 0, 0, l, true);
    if (s == AudioStatus::ok) {
        std::memset(l.part1, 0, l.bytes1);
        mixer().unlock(music_buffer, l);
    } else if (s == AudioStatus::lost) {
        mixer().restore(music_buffer);  // restored memory is silence
    }
}

void music_refill(int max_blocks) {
    uint32_t play = 0;
    if (!sound_ready || !music_buffer || !music_file ||
        mixer().position(music_buffer, play) != AudioStatus::ok)
        return;
    // Equal positions count as an empty buffer, so a refill always stops
    // short of the play position: ending on it would make a full buffer
    // read as empty, should the device play nothing before the next turn.
    int32_t free_bytes = static_cast<int32_t>(play) - static_cast<int32_t>(music_write_pos);
    if (free_bytes <= 0) free_bytes += static_cast<int32_t>(music_buffer_bytes);
    free_bytes = std::max(free_bytes - kMusicRefillGap, 0);
    uint32_t w = std::min<uint32_t>(static_cast<uint32_t>(free_bytes) / kMusicBlockBytes, max_blocks) * kMusicBlockBytes;

    if (music_file_left == 0 && !music_loop) {
        music_write_silence(w);
        return;
    }
    while (w > 0) {
        uint32_t k = std::min({w / 4, kMusicReadBytes, music_file_left.load()});
        if (k == 0) break;
        AudioLock l;
        if (!music_lock(music_write_pos, 4 * k, l)) return;
        if (std::fread(music_read_buffer, 1, k, music_file) != k) {
            music_stream_error = 1;
            mixer().unlock(music_buffer, l);
            return;
        }
        bool split_sample = l.bytes1 % 4 != 0;
        if (split_sample) music_stream_error = 1;
        // Straight into the buffer: a byte gives two samples, four bytes.
        uint32_t first = l.bytes1 / 4;
        adpcm_decode_music(music_read_buffer, samples(l.part1), first, music_decoder);
        if (l.part2) adpcm_decode_music(music_read_buffer + first, samples(l.part2), l.bytes2 / 4, music_decoder);
        music_write_pos = l.part2 ? l.bytes2 : wrap(music_write_pos + l.bytes1);
        w -= 4 * k;
        music_file_left -= k;
        if (music_file_left == 0) {
            if (music_loop) {
                std::fseek(music_file, 0, SEEK_SET);
                music_decoder = {};
                music_file_left = music_file_size;
            } else {
                music_silence_left = kMusicBufferBytes;
            }
            mixer().unlock(music_buffer, l);
            return;
        }
        mixer().unlock(music_buffer, l);
        if (split_sample) return;
    }
}

void music_timer_tick() {
    if (!music_semaphore->try_wait()) return;  // the main thread has it: skip this turn
    if (music_request_pending) {
        music_request_pending = 0;
        music_stop_unlocked();
        music_decoder = {};
        uint32_t size = 0;
        music_file = music_open(music_path, size);
        if (music_file) {
            music_file_size = size;
            music_file_left = size;
            music_write_pos = 0;
            music_silence_left = kMusicBufferBytes;
            music_loop = music_request_loop;
            music_active = 1;
            music_refill(kMusicFirstFillBlocks);
            if (music_stream_error) {
                music_stop_unlocked();
                music_stream_error = 0;
                music_active = 0;
            } else {
                mixer().set_position(music_buffer, 0);
                mixer().play(music_buffer, true);
            }
        }
    }
    if (music_active) {
        music_refill(kMusicTurnBlocks);
        if (music_file_left == 0 && !music_loop && music_silence_left <= 0) music_stop_unlocked();
    }
    if (music_stream_error) {
        // Start the same file again from its beginning next turn.
        music_stop_unlocked();
        music_request_pending = 1;
        music_stream_error = 0;
    }
    music_semaphore->release();
}
