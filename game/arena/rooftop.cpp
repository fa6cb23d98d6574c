// The roof-top court's city: the five scenery objects move with the camera
// more slowly than the court (11/16 of its x travel, 9/64 of its y), so the
// skyline seems far away. The fifth is shown only when a player held the
// sign combination as the match began.
#include "game/arena/arena.h"
#include "game/court_calls.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

namespace {

// Left, Shoot, Pass and Turbo held, nothing newly pressed.
constexpr u16 SIGN_COMBINATION = 0x0074;
constexpr u32 SIGN_SOUND = 599;
constexpr s32 CAMERA_CENTRE_X = 7992;
constexpr s32 SIGN_BELOW_MOON = 52;

struct RooftopScenery {
    s32 base_x[5];
    s32 base_y_skyline;  // of the first object; the first three share it
    s32 base_y_moon;     // of the fourth; the fifth hangs below it
};

RooftopScenery& scenery() { return proc_data<RooftopScenery>(R[28]); }

void set_int_x(u32 obj, s32 x) { fx_set_int(obj_record(obj).x, x); }
void set_int_y(u32 obj, s32 y) { fx_set_int(obj_record(obj).y, y); }

}  // namespace

Flow rooftop_parallax_update();
STRETCH(rooftop_scenery_process) {
    RooftopScenery& s = scenery();
    for (int i = 0; i < 5; ++i) s.base_x[i] = rooftop_scenery_objects[i] ? fx_int(obj_record(rooftop_scenery_objects[i]).x) : 0;
    s.base_y_skyline = rooftop_scenery_objects[0] ? fx_int(obj_record(rooftop_scenery_objects[0]).y) : 0;
    s.base_y_moon = rooftop_scenery_objects[3] ? fx_int(obj_record(rooftop_scenery_objects[3]).y) : 0;
    bool sign = false;
    for (u16 w : control_words) sign |= w == SIGN_COMBINATION;
    if (rooftop_scenery_objects[4]) {
        if (sign) {
            play_sound_call(SIGN_SOUND);
        } else {
            R[0] = rooftop_scenery_objects[4];
            obj_hide();
        }
    }
    return jump(rooftop_parallax_update);
}

// The update of every tick; the period-start inbound resumes the process here.
STRETCH(rooftop_parallax_update) {
    if (play_halted) return proc_sleep(1, rooftop_parallax_update);
    const RooftopScenery& s = scenery();
    const s32 dx = fx_int(camera_x) - CAMERA_CENTRE_X;
    const s32 along = dx - (dx >> 2) - (dx >> 4);
    for (int i = 0; i < 5; ++i)
        if (rooftop_scenery_objects[i]) set_int_x(rooftop_scenery_objects[i], s.base_x[i] + along);
    const s32 cy = fx_int(camera_y);
    const s32 dy = (cy >> 3) + (cy >> 6);
    for (int i = 0; i < 3; ++i)
        if (rooftop_scenery_objects[i]) set_int_y(rooftop_scenery_objects[i], s.base_y_skyline + dy);
    if (rooftop_scenery_objects[3]) set_int_y(rooftop_scenery_objects[3], s.base_y_moon + dy);
    if (rooftop_scenery_objects[4]) set_int_y(rooftop_scenery_objects[4], s.base_y_moon + dy + SIGN_BELOW_MOON);
    return proc_sleep(1, rooftop_parallax_update);
}
