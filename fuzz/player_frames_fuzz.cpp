// The two player-frame files through their loader, then the frame decode of
// the main loop for four court players asking for frames the input names:
// over the loaded files, or, when the loader refused them, over the same
// bytes taken as they stand, so the decode's own checks meet any chunk.
#include <algorithm>
#include <cstring>

#include "content/image_headers.h"
#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "shell/data_files.h"
#include "shell/data_store.h"
#include "shell/display_list.h"
#include "shell/session_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    folder.clear({"PlyrFrms"});
    FuzzInput in(data, size);
    SpriteRecord records[FRAME_SLOTS];
    s32 frames[FRAME_SLOTS];
    for (int k = 0; k < FRAME_SLOTS; ++k) {
        frames[k] = static_cast<s32>(in.take<std::uint16_t>()) % (PLAYER_FRAME_COUNT + 4) - 2;
        records[k].width = in.take<std::uint8_t>();
        records[k].height = in.take<std::uint8_t>();
    }
    const auto offsets = in.bytes(in.take<std::uint16_t>());
    const auto chunks = in.rest();
    folder.write("PlyrFrms/PFramOFS.mrg", offsets.data(), offsets.size());
    folder.write("PlyrFrms/PFramP8B.mrg", chunks.data(), chunks.size());

    error_text.clear();
    if (player_frames_load()) {
        FUZZ_CHECK(frame_records.size() == PLAYER_FRAME_COUNT);
        for (const FrameRecord& r : frame_records) FUZZ_CHECK(r.chunk + 12u <= frame_chunks.size());
    } else {
        FUZZ_CHECK(error_text.empty() || error_text == "ERROR: Unable to read datafile - PFRAMP8B.MRG");
        frame_chunks = chunks;
        frame_records.assign(PLAYER_FRAME_COUNT, FrameRecord{});
        for (std::size_t i = 0; i + 4 <= offsets.size() && i / 4 < PLAYER_FRAME_COUNT; i += 4)
            std::memcpy(&frame_records[i / 4].chunk, &offsets[i], 4);
    }

    sprite_pool_reset();
    for (int round = 0; round < 2; ++round) {  // the second finds its frames decoded already
        for (int k = 0; k < FRAME_SLOTS; ++k) {
            frame_slot_records[k] = &records[k];
            frame_slot_frame[k] = frames[k];
        }
        frame_slots_decode();
        for (int k = 0; k < FRAME_SLOTS; ++k) {
            if (!records[k].pixels) continue;
            FUZZ_CHECK(records[k].pixels == frame_slot_buffers[k]);
            FUZZ_CHECK(records[k].stride >= records[k].width);
            FUZZ_CHECK(std::size_t(records[k].stride) * records[k].height <= FRAME_SLOT_BYTES);
        }
    }
    data_free_all();
    frame_records.clear();
    return 0;
}
