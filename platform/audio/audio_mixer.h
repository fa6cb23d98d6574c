// The software mixer behind every audio backend: it owns the sound buffers
// and sums the playing ones into the output stream, limited under full
// scale, resampling linearly when the device runs at another rate than the
// buffers.
#pragma once

#include "platform/audio/audio.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class AudioMixer {
public:
    // A buffer of `bytes` bytes of silence, stopped at position 0; none when
    // bytes is 0. Without volume control set_volume fails.
    SoundBuffer create_buffer(uint32_t bytes, bool volume_control);
    void release(SoundBuffer b);

    // Locks `bytes` bytes from `offset` (or the whole buffer when `whole`),
    // split into two parts when the range passes the end of the buffer.
    AudioStatus lock(SoundBuffer b, uint32_t offset, uint32_t bytes, AudioLock& out, bool whole = false);
    AudioStatus unlock(SoundBuffer b, const AudioLock& parts);

    AudioStatus play(SoundBuffer b, bool looping);
    AudioStatus stop(SoundBuffer b);
    AudioStatus position(SoundBuffer b, uint32_t& play_pos);
    AudioStatus set_position(SoundBuffer b, uint32_t play_pos);
    AudioStatus set_volume(SoundBuffer b, int32_t hundredths_db);
    AudioStatus restore(SoundBuffer b);
    bool is_playing(SoundBuffer b);

    // Fills `frames` frames of `channels` interleaved samples at `rate`, in
    // pieces of at most kRenderPieceFrames, the buffers let go between
    // them: however much a device asks for, and however often, the game's
    // threads wait for the buffers no longer than a short period's mix.
    void render(int16_t* out, size_t frames, int rate, int channels);
    static constexpr size_t kRenderPieceFrames = 512;
    // For the tests: called as each piece of a render begins, the buffers
    // locked, with the piece's number from 0.
    void on_each_piece(std::function<void(size_t piece)> hook) { piece_begins_ = std::move(hook); }

    // Failure injection for the headless backend: the next `count` locks of
    // the buffer answer `status`; `lost` also marks the buffer lost, so
    // that it must be restored (its contents are then silence).
    void fail_locks(SoundBuffer b, int count, AudioStatus status);

private:
    struct Buffer {
        std::vector<uint8_t> data;
        uint32_t pos = 0;
        bool playing = false;
        bool looping = false;
        bool lost = false;
        bool volume_control = false;
        float gain = 1.0f;
        int lock_failures = 0;
        AudioStatus lock_failure = AudioStatus::failed;
    };

    Buffer* find(SoundBuffer b);
    void render_piece(size_t piece, int16_t* out, size_t frames, int rate, int channels);
    // The next native sample of the mix, limited.
    float next_sample();

    // The buffers' lock, taken in turn: whoever waits for it goes before
    // the one that let it go takes it again, so that a render let go
    // between its pieces lets the game's threads in.
    class TurnLock {
    public:
        void lock() {
            const uint32_t mine = next_.fetch_add(1, std::memory_order_relaxed);
            for (uint32_t now; (now = serving_.load(std::memory_order_acquire)) != mine;)
                serving_.wait(now, std::memory_order_acquire);
        }
        void unlock() {
            serving_.fetch_add(1, std::memory_order_release);
            serving_.notify_all();
        }

    private:
        std::atomic<uint32_t> next_{0}, serving_{0};
    };
    TurnLock buffers_lock_;
    std::map<uint32_t, Buffer> buffers_;
    uint32_t next_id_ = 1;
    // Resampler state: the two native samples around the output instant.
    double phase_ = 0.0;
    float prev_ = 0.0f;
    float cur_ = 0.0f;
    float limiter_gain_ = 1.0f;
    std::function<void(size_t piece)> piece_begins_;
};
