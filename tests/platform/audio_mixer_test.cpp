#include "platform/audio/audio_mixer.h"
#include "platform/audio/headless/headless_audio.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "tests/eventually.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

void fill_samples(AudioMixer& m, SoundBuffer b, const std::vector<int16_t>& samples) {
    AudioLock l;
    ASSERT_EQ(m.lock(b, 0, 0, l, true), AudioStatus::ok);
    ASSERT_EQ(l.bytes1, samples.size() * 2);
    std::memcpy(l.part1, samples.data(), l.bytes1);
    ASSERT_EQ(m.unlock(b, l), AudioStatus::ok);
}

std::vector<int16_t> render(AudioMixer& m, size_t frames, int rate = kAudioRate, int channels = 1) {
    std::vector<int16_t> out(frames * channels);
    m.render(out.data(), frames, rate, channels);
    return out;
}

}  // namespace

TEST(AudioMixer, LockSplitsAcrossTheWrap) {
    struct Case { uint32_t offset, bytes; bool whole; AudioStatus status; uint32_t bytes1, bytes2; };
    const Case cases[] = {
        {0, 100, false, AudioStatus::ok, 100, 0},
        {90, 20, false, AudioStatus::ok, 10, 10},
        {90, 10, false, AudioStatus::ok, 10, 0},
        {50, 100, false, AudioStatus::ok, 50, 50},
        {30, 7, true, AudioStatus::ok, 100, 0},
        {0, 101, false, AudioStatus::failed, 0, 0},
        {100, 1, false, AudioStatus::failed, 0, 0},
    };
    AudioMixer m;
    SoundBuffer b = m.create_buffer(100, false);
    for (const Case& c : cases) {
        AudioLock l;
        EXPECT_EQ(m.lock(b, c.offset, c.bytes, l, c.whole), c.status) << c.offset << "+" << c.bytes;
        EXPECT_EQ(l.bytes1, c.bytes1);
        EXPECT_EQ(l.bytes2, c.bytes2);
        if (c.bytes2) {
            AudioLock first;
            ASSERT_EQ(m.lock(b, 0, 0, first, true), AudioStatus::ok);
            EXPECT_EQ(l.part2, first.part1);  // the second part starts at offset 0
        }
    }
}

TEST(AudioMixer, PlayOnceStopsAtTheEndAndLoopsWrap) {
    AudioMixer m;
    SoundBuffer once = m.create_buffer(8, true);
    SoundBuffer loop = m.create_buffer(6, true);
    fill_samples(m, once, {100, 200, 300, 400});
    fill_samples(m, loop, {1, 2, 3});
    ASSERT_EQ(m.set_position(once, 4), AudioStatus::ok);
    m.play(once, false);
    m.play(loop, true);
    std::vector<int16_t> out = render(m, 7);
    EXPECT_EQ(out, (std::vector<int16_t>{301, 402, 3, 1, 2, 3, 1}));
    EXPECT_FALSE(m.is_playing(once));
    EXPECT_TRUE(m.is_playing(loop));
    uint32_t pos = 99;
    m.position(loop, pos);
    EXPECT_EQ(pos, 2u);
    m.stop(loop);
    EXPECT_EQ(render(m, 2), (std::vector<int16_t>{0, 0}));
}

TEST(AudioMixer, VolumeInHundredthsOfADecibel) {
    AudioMixer m;
    SoundBuffer b = m.create_buffer(2, true);
    fill_samples(m, b, {10000});
    m.play(b, true);
    struct Case { int32_t volume; int16_t expect; };
    for (Case c : {Case{0, 10000}, Case{-600, 5012}, Case{-2000, 1000}, Case{-10000, 0}}) {
        ASSERT_EQ(m.set_volume(b, c.volume), AudioStatus::ok);
        EXPECT_NEAR(render(m, 1)[0], c.expect, 1) << c.volume;
    }
    EXPECT_EQ(m.set_volume(b, 1), AudioStatus::failed);
    EXPECT_EQ(m.set_volume(b, -10001), AudioStatus::failed);
    SoundBuffer fixed = m.create_buffer(2, false);
    EXPECT_EQ(m.set_volume(fixed, -100), AudioStatus::failed);
}

// A sound alone and sums under the ceiling pass as they are; a louder sum
// turns the whole mix down to stay under full scale, and the level comes
// back over the next tenth of a second or so.
TEST(AudioMixer, SumsBuffersAndLimitsThemUnderFullScale) {
    AudioMixer m;
    std::vector<int16_t> loud(kAudioRate / 5, 10000), quiet(kAudioRate / 5, 0);
    loud[0] = 20000, loud[1] = -32768, loud[2] = 30000;
    quiet[0] = -5, quiet[1] = 0, quiet[2] = 30000;
    SoundBuffer a = m.create_buffer(2 * loud.size(), true), b = m.create_buffer(2 * quiet.size(), true);
    fill_samples(m, a, loud);
    fill_samples(m, b, quiet);
    m.play(a, false);
    m.play(b, false);
    const std::vector<int16_t> out = render(m, loud.size());
    EXPECT_EQ(out[0], 19995);
    EXPECT_EQ(out[1], -32768);
    EXPECT_GT(out[2], 31000);  // 60000, limited
    EXPECT_LT(out[2], 32767);
    EXPECT_LT(out[3], 6000);  // the mix turned down with it
    EXPECT_GT(out[kAudioRate * 15 / 100], 9700);
    EXPECT_LE(*std::max_element(out.begin() + 3, out.end()), 10000);
}

TEST(AudioMixer, ResamplesToTheDeviceRate) {
    AudioMixer m;
    std::vector<int16_t> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
    SoundBuffer b = m.create_buffer(4000, false);
    fill_samples(m, b, ramp);
    m.play(b, false);
    // Twice the rate, stereo: each native sample spans two frames, the one
    // between interpolated, both channels equal.
    std::vector<int16_t> out = render(m, 1000, 2 * kAudioRate, 2);
    uint32_t pos = 0;
    m.position(b, pos);
    EXPECT_EQ(pos, 1000u);  // 500 native samples consumed
    for (size_t f = 10; f < 1000; ++f) {
        EXPECT_EQ(out[2 * f], out[2 * f + 1]);
        EXPECT_NEAR(out[2 * f] - out[2 * f - 2], 5, 1) << f;
    }
    // A common device rate that is no multiple of ours keeps the slope.
    std::vector<int16_t> odd = render(m, 480, 48000, 1);
    for (size_t f = 1; f < odd.size(); ++f) EXPECT_NEAR(odd[f] - odd[f - 1], 10.0 * kAudioRate / 48000, 1);
}

// A render lets go of the buffers between its pieces, and a call that
// waits for them as a piece is mixed goes before the next piece, however
// large the ask: the pieces rendered when the call got in tell.
TEST(AudioMixer, ACallWaitingDuringARenderGoesBeforeItsNextPiece) {
    constexpr size_t kPieces = 4, kPiece = AudioMixer::kRenderPieceFrames;
    AudioMixer m;
    const SoundBuffer b = m.create_buffer(2 * kPieces * kPiece + 2, false);  // outlasts the render
    m.play(b, false);
    std::atomic<pid_t> caller{0};
    uint32_t played = 0;  // when the call got in
    std::thread call;
    m.on_each_piece([&](size_t piece) {
        if (piece != 1) return;
        call = std::thread([&] {
            caller = ::gettid();
            m.position(b, played);
        });
        // It waits for the buffers, which this piece holds.
        EXPECT_TRUE(eventually([&] { return caller != 0 && process_state(caller) == 'S'; }));
    });
    std::vector<int16_t> out(kPieces * kPiece);
    m.render(out.data(), kPieces * kPiece, kAudioRate, 1);
    call.join();
    EXPECT_EQ(played / 2, 2 * kPiece) << "pieces rendered when the call got in: " << played / 2.0 / kPiece;
}

TEST(AudioMixer, LostBufferNeedsRestore) {
    AudioMixer m;
    SoundBuffer b = m.create_buffer(4, false);
    fill_samples(m, b, {7, 7});
    m.fail_locks(b, 1, AudioStatus::lost);
    AudioLock l;
    EXPECT_EQ(m.lock(b, 0, 4, l), AudioStatus::lost);
    EXPECT_EQ(m.lock(b, 0, 4, l), AudioStatus::lost);  // stays lost until restored
    EXPECT_EQ(m.play(b, true), AudioStatus::lost);
    EXPECT_EQ(m.restore(b), AudioStatus::ok);
    ASSERT_EQ(m.lock(b, 0, 4, l), AudioStatus::ok);
    EXPECT_EQ(l.part1[0], 0);  // restored memory is silence
    m.fail_locks(b, 2, AudioStatus::failed);
    EXPECT_EQ(m.lock(b, 0, 4, l), AudioStatus::failed);
    EXPECT_EQ(m.lock(b, 0, 4, l), AudioStatus::failed);
    EXPECT_EQ(m.lock(b, 0, 4, l), AudioStatus::ok);
    m.release(b);
    EXPECT_EQ(m.play(b, false), AudioStatus::failed);
}

TEST(AudioOutput, HeadlessCapturesTheMix) {
    auto out = audio_open(headless_install().kind());
    HeadlessAudio* headless = headless_audio(out.get());
    ASSERT_NE(headless, nullptr);
    SoundBuffer b = out->mixer().create_buffer(4, false);
    fill_samples(out->mixer(), b, {5, -5});
    out->mixer().play(b, false);
    headless->render(3);
    EXPECT_EQ(headless->captured(), (std::vector<int16_t>{5, -5, 0}));
}

TEST(AudioOutput, SdlDevicePullsTheMix) {
    // SDL's dummy driver runs a real audio thread without any sound card.
    unsetenv("SKYBRAWL_PLATFORM");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto out = audio_open(platform_init().kind());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(headless_audio(out.get()), nullptr);
    SoundBuffer b = out->mixer().create_buffer(2 * kAudioRate, true);
    out->mixer().play(b, true);
    EXPECT_TRUE(eventually([&] {
        uint32_t pos = 0;
        out->mixer().position(b, pos);
        return pos > 0;
    }));
    out.reset();  // closes the device before the mixer goes
    platform_shutdown();
}

// SDL's disk driver writes the mix to a file: none at the start (its folder
// is missing), then a pipe that is read, then the pipe's reader gone, which
// is a device lost to SDL, and for a while a file that fails every write
// (each device opened there goes at once). Each time there is one again the
// mix goes to it; standard error says once that there was none, and once
// that it went.
TEST(AudioOutput, ADeviceMissingOrLostIsSaidAndUsedOnceThereAgain) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "sb_audio_device_XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data()), out_file = dir / "sound" / "out", err_file = dir / "stderr";
    ::signal(SIGPIPE, SIG_IGN);  // as the game does
    unsetenv("SKYBRAWL_PLATFORM");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_file.c_str(), 1);
    std::fflush(stderr);
    const int saved_stderr = ::dup(2), err_fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err_fd, 2);
    const auto said = [&](const std::string& line) {
        std::stringstream read;
        read << std::ifstream(err_file).rdbuf();
        const std::string text = read.str();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };

    auto out = audio_open(platform_init().kind());
    ASSERT_NE(out, nullptr);
    SoundBuffer b = out->mixer().create_buffer(2 * kAudioRate, true);
    out->mixer().play(b, true);
    const auto pulled = [&] {
        uint32_t first = 0, then = 0;
        out->mixer().position(b, first);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out->mixer().position(b, then);
        return first != then;
    };
    // The helper's first word comes in its own time: the open does not wait for it.
    EXPECT_TRUE(eventually([&] { return said("skybrawl: no sound device") == 1; }));

    // A pipe whose reader drains it.
    fs::create_directory(out_file.parent_path());
    ASSERT_EQ(::mkfifo(out_file.c_str(), 0600), 0);
    const int reader = ::open(out_file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> reading{true};
    std::thread drain([&] {
        char buf[65536];
        while (reading) {
            while (::read(reader, buf, sizeof buf) > 0) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_TRUE(eventually(pulled));

    // Gone from its path first, so that the next devices open the full one.
    fs::remove(out_file);
    fs::create_symlink("/dev/full", out_file);
    reading = false;
    drain.join();
    ::close(reader);
    EXPECT_TRUE(eventually([&] { return said("skybrawl: the sound device went away") == 1; }));
    // Each device opened on the full one pulls one device buffer of the mix
    // before its write fails.
    std::set<uint32_t> positions;
    EXPECT_TRUE(eventually([&] {
        uint32_t pos = 0;
        out->mixer().position(b, pos);
        positions.insert(pos);
        return positions.size() >= 3;
    }));
    fs::remove(out_file);
    EXPECT_TRUE(eventually([&] { return fs::is_regular_file(out_file) && fs::file_size(out_file) > 0; }));
    EXPECT_TRUE(eventually(pulled));
    EXPECT_EQ(said("skybrawl: the sound device went away"), 1u);
    EXPECT_EQ(said("skybrawl: no sound device"), 1u);
    // SDL says so as it opens a device of its disk driver: once a run.
    EXPECT_EQ(said("Writing to file"), 1u);

    out.reset();
    platform_shutdown();
    std::fflush(stderr);
    ::dup2(saved_stderr, 2);
    ::close(saved_stderr);
    ::close(err_fd);
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove_all(dir);
}
