// "config.cfg" of any content through cfg_load_mode and cfg_load_controls:
// the mode is one of the list, every control record is one the game can
// use, and what is saved loads back unchanged.
#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "shell/config_file.h"
#include "shell/display.h"
#include "shell/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    folder.clear({"Music"});
    // Two joysticks, so that the file's joystick numbers meet real ones.
    folder.platform().joysticks_caps[0] = folder.platform().joysticks_caps[1] = JoyCaps{0, 65535, 0, 65535, 8, 2};
    folder.write("config.cfg", data, size);
    input_init();
    cfg_load_mode();
    FUZZ_CHECK(folder.platform().message_boxes.empty());
    FUZZ_CHECK(start_display_mode == 0 || start_display_mode == 4 || start_display_mode == 6 ||
               start_display_mode == 7);
    cfg_load_controls();
    for (const ControlRecord& c : control_records) {
        FUZZ_CHECK(c.poll_flag == CONTROL_POLLED && c.second_flag == CONTROL_POLLED);
        FUZZ_CHECK(c.joystick == -1 || c.joystick == 0 || c.joystick == 1);
        for (s32 k : c.keys) FUZZ_CHECK(k == -1 || (k >= 1 && k <= 255));
    }

    ControlRecord loaded[4];
    std::memcpy(loaded, control_records, sizeof loaded);
    display_mode = start_display_mode;
    cfg_save();
    FUZZ_CHECK(folder.read("config.cfg").size() == CONFIG_FILE_SIZE);
    input_init();
    cfg_load_mode();
    cfg_load_controls();
    FUZZ_CHECK(start_display_mode == display_mode);
    // Joysticks are handed out in player order while later records are
    // still unchecked, so a damaged file may give them out otherwise the
    // second time; everything else loads back as it was saved.
    for (int p = 0; p < 4; ++p) {
        FUZZ_CHECK(control_records[p].joystick == -1 || control_records[p].joystick == 0 ||
                   control_records[p].joystick == 1);
        control_records[p].joystick = loaded[p].joystick;
    }
    FUZZ_CHECK(std::memcmp(loaded, control_records, sizeof loaded) == 0);
    return 0;
}
