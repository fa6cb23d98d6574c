// "SND.bin" through its loader, then the sound-script player over a script
// of any steps, playing ranges of those samples on the headless output for
// two seconds of ticks. A step that names a place outside game memory
// stops the run with a clear error, as it would stop the game.
#include <algorithm>
#include <cstring>

#include "content/sound_records.h"
#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "platform/audio/headless/headless_audio.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/data_files.h"
#include "shell/data_store.h"
#include "shell/sound_calls.h"
#include "shell/sound_output.h"

namespace {
constexpr std::size_t kScriptRoom = 4096;
// The call record, then the script; the block's address is fixed for a
// build, so corpus scripts may jump inside it.
const Addr script_block = game_block("fuzz_sound_script", sizeof(SoundCallRecord) + kScriptRoom);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    static bool sound = snd_init() == 1;
    FUZZ_CHECK(sound);
    static HeadlessAudio* audio = headless_audio(sound_device.get());
    folder.clear();
    FuzzInput in(data, size);
    const std::uint32_t control = in.take<std::uint8_t>();  // channel, hold, priority
    const auto script = in.bytes(std::min<std::size_t>(in.take<std::uint16_t>(), kScriptRoom));
    const auto samples = in.rest();
    folder.write("SND.bin", samples.data(), samples.size());

    snd_size = static_cast<u32>(samples.size());
    sound_samples_load();
    FUZZ_CHECK(snd_data.size() == samples.size() && std::equal(snd_data.begin(), snd_data.end(), samples.begin()));

    game_ram_clear();
    snd_reset();
    SoundCallRecord call{control, 10, script_block + static_cast<u32>(sizeof(SoundCallRecord))};
    std::memcpy(mem_write_span(script_block, sizeof call), &call, sizeof call);
    if (!script.empty()) std::memcpy(mem_write_span(call.target, script.size()), script.data(), script.size());
    try {
        R[0] = script_block;
        snd_call();
        for (int tick = 0; tick < 100; ++tick) {
            snd_scripts_tick();
            if (tick % 10 == 0) audio->render(kAudioRate / 50);
        }
    } catch (const FatalError&) {
    }
    for (const VolumeRamp& r : sound_volumes) FUZZ_CHECK(r.current >= 0 && r.current <= (127 << 16));
    snd_stop_all();
    audio->clear_captured();
    return 0;
}
