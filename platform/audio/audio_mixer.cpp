/*
 * Keeps sound buffers in a map and turns them into 16-bit output on demand. Calls such as lock,
 * play and stop take buffers_lock_, look the handle up with find and answer failed when it is not
 * there. render cuts a request into pieces, render_piece holds the same lock for one piece, and
 * next_sample moves the playing buffers on by a sample, sums them and applies the limiter.
 * Resampler and limiter state carry over between pieces, so the stream has no seam.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// The limiter: a sum of sounds that would pass the ceiling turns the whole
// mix down at once to meet it, and the level comes back over the next tenth
// of a second or so (a 50 ms time constant). A mix under the ceiling, and a
// sound alone, pass as they are; what plays together keeps its balance.
constexpr float kCeiling = 32000.0f;  // -0.2 dBFS
// 1 / 1102.5, about 0.0009: a gain of 0.8 becomes 0.8002 after one sample.
constexpr float kRecovery = 1.0f / (0.05f * kAudioRate);  // of the gain's way back, a sample

}  // namespace

SoundBuffer AudioMixer::create_buffer(uint32_t bytes, bool volume_control) {
    if (bytes == 0) return {};
    std::lock_guard guard(buffers_lock_);
    // Counting up from 1 keeps 0 for no buffer, and a released handle finds nothing instead of a
    // newer buffer.
    uint32_t id = next_id_++;
    Buffer& b = buffers_[id];
    b.data.assign(bytes, 0);
    b.volume_control = volume_control;
    return SoundBuffer{id};
}

void AudioMixer::release(SoundBuffer b) {
    std::lock_guard guard(buffers_lock_);
    buffers_.erase(b.id);
}

// Call with buffers_lock_ held, and drop the pointer before letting go, as release may erase the
// buffer.
AudioMixer::Buffer* AudioMixer::find(SoundBuffer b) {
    auto it = buffers_.find(b.id);
    return it == buffers_.end() ? nullptr : &it->second;
}

AudioStatus AudioMixer::lock(SoundBuffer b, uint32_t offset, uint32_t bytes, AudioLock& out, bool whole) {
    std::lock_guard guard(buffers_lock_);
    out = {};
    Buffer* buf = find(b);
    if (!buf) return AudioStatus::failed;
    // Injected failures come before the real checks and use up one count a call; after a lost one,
    // locks still answer lost when the count is used up, until restore.
    if (buf->lock_failures > 0) {
        --buf->lock_failures;
        if (buf->lock_failure == AudioStatus::lost) buf->lost = true;
        return buf->lock_failure;
    }
    if (buf->lost) return AudioStatus::lost;
    uint32_t size = static_cast<uint32_t>(buf->data.size());
    if (whole) {
        offset = 0;
        bytes = size;
    }
    // With 1000 bytes, offset 900 and length 200 give part1 100 bytes at 900 and part2 100 at 0; a
    // length over the size is refused, as the parts would overlap.
    if (offset >= size || bytes == 0 || bytes > size) return AudioStatus::failed;
    uint8_t* base = buf->data.data();
    out.part1 = base + offset;
    out.bytes1 = std::min(bytes, size - offset);
    if (out.bytes1 < bytes) {
        out.part2 = base;
        out.bytes2 = bytes - out.bytes1;
    }
    return AudioStatus::ok;
}

AudioStatus AudioMixer::unlock(SoundBuffer b, const AudioLock& parts) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf) return AudioStatus::failed;
    const uint8_t* begin = buf->data.data();
    const uint8_t* end = begin + buf->data.size();
    // The caller wrote straight into the buffer, so only bounds are checked; an unused part2, null
    // with 0 bytes, passes.
    auto inside = [&](const uint8_t* p, uint32_t n) {
        return n == 0 || (p >= begin && p + n <= end);
    };
    return inside(parts.part1, parts.bytes1) && inside(parts.part2, parts.bytes2) ? AudioStatus::ok
                                                                                : AudioStatus::failed;
}

// Carries on from the current position: stop leaves it where it was, and a one-shot that ended is
// back at 0.
AudioStatus AudioMixer::play(SoundBuffer b, bool looping) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf) return AudioStatus::failed;
    if (buf->lost) return AudioStatus::lost;
    buf->playing = true;
    buf->looping = looping;
    return AudioStatus::ok;
}

AudioStatus AudioMixer::stop(SoundBuffer b) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf) return AudioStatus::failed;
    buf->playing = false;
    return AudioStatus::ok;
}

AudioStatus AudioMixer::position(SoundBuffer b, uint32_t& play_pos) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf) return AudioStatus::failed;
    play_pos = buf->pos;
    return AudioStatus::ok;
}

AudioStatus AudioMixer::set_position(SoundBuffer b, uint32_t play_pos) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf || play_pos >= buf->data.size()) return AudioStatus::failed;
    buf->pos = play_pos & ~1u;  // samples are two bytes
    return AudioStatus::ok;
}

AudioStatus AudioMixer::set_volume(SoundBuffer b, int32_t hundredths_db) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf || !buf->volume_control || hundredths_db < kVolumeMin || hundredths_db > kVolumeMax)
        return AudioStatus::failed;
    // -2000 gives a gain of 0.1; the minimum is made exactly 0, as the formula would leave
    // 0.00001.
    buf->gain = hundredths_db == kVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
    return AudioStatus::ok;
}

AudioStatus AudioMixer::restore(SoundBuffer b) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    if (!buf) return AudioStatus::failed;
    if (buf->lost) {
        // Lost memory comes back as silence.
        std::fill(buf->data.begin(), buf->data.end(), 0);
        buf->lost = false;
    }
    return AudioStatus::ok;
}

bool AudioMixer::is_playing(SoundBuffer b) {
    std::lock_guard guard(buffers_lock_);
    Buffer* buf = find(b);
    return buf && buf->playing;
}

void AudioMixer::fail_locks(SoundBuffer b, int count, AudioStatus status) {
    std::lock_guard guard(buffers_lock_);
    if (Buffer* buf = find(b)) {
        buf->lock_failures = count;
        buf->lock_failure = status;
    }
}

float AudioMixer::next_sample() {
    float sum = 0.0f;
    int sounds = 0;
    for (auto& [id, b] : buffers_) {
        if (!b.playing || b.lost) continue;
        uint32_t usable = static_cast<uint32_t>(b.data.size()) & ~1u;
        // A 5-byte buffer plays 4; set_position accepts 4 there, which is brought back to 0 here.
        if (b.pos >= usable) b.pos = 0;
        int16_t s;
        std::memcpy(&s, &b.data[b.pos], 2);
        sum += s * b.gain;
        sounds += s != 0;
        b.pos += 2;
        if (b.pos >= usable) {
            b.pos = 0;
            if (!b.looping) b.playing = false;
        }
    }
    float out = sum * limiter_gain_;
    // Two sounds summing to 40000 at gain 1 set the gain to 0.8 and come out at 32000. Only
    // nonzero samples are counted, so a silent buffer beside one loud sound does not bring the
    // limiter in.
    if (sounds > 1 && std::fabs(out) > kCeiling) {
        limiter_gain_ = kCeiling / std::fabs(sum);
        out = sum * limiter_gain_;
    }
    limiter_gain_ += (1.0f - limiter_gain_) * kRecovery;
    return out;
}

void AudioMixer::render(int16_t* out, size_t frames, int rate, int channels) {
    for (size_t done = 0; done < frames; done += kRenderPieceFrames) {
        const size_t n = std::min(frames - done, kRenderPieceFrames);
        render_piece(done / kRenderPieceFrames, out + done * channels, n, rate, channels);
    }
}

void AudioMixer::render_piece(size_t piece, int16_t* out, size_t frames, int rate, int channels) {
    std::lock_guard guard(buffers_lock_);
    // Runs under buffers_lock_, which is not recursive, so the hook must not call the mixer's
    // locking methods.
    if (piece_begins_) piece_begins_(piece);
    auto put = [&](size_t frame, float v) {
        int16_t s = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
        for (int c = 0; c < channels; ++c) out[frame * channels + c] = s;
    };
    if (rate == kAudioRate) {
        for (size_t i = 0; i < frames; ++i) put(i, next_sample());
        return;
    }
    // At 44100 the step is 0.5, so a native sample is taken every second frame; at 11025 it is 2,
    // and each frame takes two.
    const double step = static_cast<double>(kAudioRate) / rate;
    for (size_t i = 0; i < frames; ++i) {
        put(i, prev_ + (cur_ - prev_) * static_cast<float>(phase_));
        phase_ += step;
        while (phase_ >= 1.0) {
            prev_ = cur_;
            cur_ = next_sample();
            phase_ -= 1.0;
        }
    }
}
