// The hoops: net animations (NetSequence: words read in order, 0 ends,
// -n pauses n ticks, an image pair for the net and the rim front shows 4
// ticks) and the hoop supports, whose picture follows the view and which
// send the net of the half the view is in back to rest.
#include <algorithm>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/arena/arena.h"
#include "game/court_state.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/court.h"

namespace {

const TableName net_sequences("NetSequenceTable");        // 21 per court, main first
const TableName support_frames("HoopSupportFrameList");   // 13 per court, main first

constexpr u32 NET_STEP_TICKS = 4;
constexpr s32 SUPPORT_NEAR = 228;

Addr net_sequence(int entry) {
    return mem_u32(net_sequences.addr() + 4 * static_cast<u32>(arena_court() * NET_SEQUENCES + entry));
}

// The net image the court's nets rest on: the first of its rest sequence.
Addr resting_net_image() { return mem_u32(net_sequence(0)); }

void show_net_image(Addr obj, Addr header) {
    const u32 r13 = R[13];
    R[13] = obj;
    R[0] = header;
    R[1] = obj_record(obj).creation_flags;
    obj_set_image();
    R[13] = r13;
}

}  // namespace

// r13 = the net, r15 = the rim front, r25 = the next word of the sequence.
STRETCH(net_animation_process) {
    const s32 word = mem_s32(R[25]);
    if (word == 0) return proc_kill_self();
    if (word < 0) {
        R[25] += 4;
        return proc_sleep(static_cast<u32>(-word), net_animation_process);
    }
    show_net_image(R[13], static_cast<u32>(word));
    show_net_image(R[15], mem_u32(R[25] + 4));
    R[25] += 8;
    return proc_sleep(NET_STEP_TICKS, net_animation_process);
}

// r0 = hoop (0 left, else right), r1 = entry 0-20; r11, r13, r15, r25 kept.
ROUTINE(start_net_animation) {
    const bool right = R[0] != 0;
    const Addr net = right ? right_net_object : left_net_object;
    const Addr rim = right ? right_rim_object : left_rim_object;
    if (!net || !rim || R[1] >= static_cast<u32>(NET_SEQUENCES)) return;  // no arena built
    const u32 r1 = R[1], r11 = R[11], r13 = R[13], r15 = R[15], r25 = R[25];
    R[13] = net;
    R[15] = rim;
    R[25] = net_sequence(static_cast<int>(r1));
    proc_spawn(NET_ANIMATION_ID, net_animation_process);
    R[1] = r1, R[11] = r11, R[13] = r13, R[15] = r15, R[25] = r25;
}

// --- Hoop supports -----------------------------------------------------------------

Flow support_follow_view();
// r13 = the left support.
STRETCH(hoop_support_process) { return proc_sleep(30, support_follow_view); }
STRETCH(support_follow_view) {
    s32 s = fx_int(court_scroll_x);
    const bool right = s >= 0;
    if (!right) s = -s;
    const Addr support = right ? right_support_object : R[13];
    if (s - SUPPORT_NEAR < 0) {
        const Addr net = right ? right_net_object : left_net_object;
        if (net && obj_record(net).image != resting_net_image()) {
            R[0] = right ? 1 : 0;
            R[1] = 0;
            start_net_animation();
        }
    } else if (support) {
        const int i = std::min((s - SUPPORT_NEAR) >> 4, SUPPORT_FRAMES - 1);
        const Addr frame = mem_u32(support_frames.addr() + 4 * static_cast<u32>(arena_court() * SUPPORT_FRAMES + i));
        ObjectRecord& o = obj_record(support);
        if (o.image != frame) {
            const ImageHeaderNoPalette& h = mem_cref<ImageHeaderNoPalette>(frame);
            const s32 grown = static_cast<s32>(h.width) - static_cast<s32>(o.size & 0xFFFF);
            if (right) fx_set_int(o.x, fx_int(o.x) - grown);  // its outer (right) edge stays put
            o.image = frame;
            o.size = h.width | static_cast<u32>(h.height) << 16;
            o.pixels = h.pixels;
            o.draw_control = (o.draw_control & ~0x7F80u) | (h.control & 0x7F80u);
        }
    }
    return proc_sleep(1, support_follow_view);
}

// The right support's object, for the left support's process.
STRETCH(hoop_support_register) {
    right_support_object = R[13];
    return proc_kill_self();
}
