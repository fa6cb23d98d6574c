#include "runtime/objects.h"

const Addr object_pool = game_block("object_pool", OBJECT_COUNT * sizeof(ObjectRecord));
u32& object_free_list = game_var<u32>("object_free_list");
u32& object_list = game_var<u32>("object_list");
u32& object_aux_list = game_var<u32>("object_aux_list");
s32& camera_x = game_var<s32>("camera_x");
s32& camera_y = game_var<s32>("camera_y");
ViewWindow& view_window = game_var<ViewWindow>("view_window");
u32& display_hold = game_var<u32>("display_hold");

void obj_init() {
    object_list = 0;
    object_aux_list = 0;
    for (int i = 0; i < OBJECT_COUNT; ++i) {
        Addr a = object_pool + i * sizeof(ObjectRecord);
        obj_record(a).link = i + 1 < OBJECT_COUNT ? a + sizeof(ObjectRecord) : 0;
    }
    object_free_list = object_pool;
    camera_x = 0;
    camera_y = 0;
    view_window = ViewWindow{0, 0, -32, -1, 432, 254};
}
