// The crowd: each section of the stands is a process that sleeps until
// crowd_cheer_process wakes it, then plays its cheer sequence (images and
// holds, ended by a 0 image) and sleeps again. On the roof-top court the
// two spectator groups behave the same.
#include "content/table_image.h"
#include "game/arena/arena.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/data_files.h"

namespace {

// CheerSequenceTable: {resting image, its CheerSequence} per crowd image.
const TableName cheer_sequences("CheerSequenceTable");

constexpr u32 ASLEEP = 32767;

#pragma pack(push, 1)
struct CheerStep {
    u32 image;  // 0 ends the sequence
    u16 ticks;
};
struct CheerSequenceRef {
    u32 resting_image;
    u32 sequence;
};
#pragma pack(pop)

Addr cheer_sequence_of(Addr image) {
    const u32 n = table_record_count(cheer_sequences.name());
    for (u32 i = 0; i < n; ++i) {
        const CheerSequenceRef& c = mem_cref<CheerSequenceRef>(table_record(cheer_sequences.name(), i));
        if (c.resting_image == image) return c.sequence;
    }
    fatalf("No cheer sequence for the crowd image at 0x%08X", image);
}

}  // namespace

// r13 = the section's object, r26 = its CheerSequence, r25 = the next step.
Flow crowd_cheer_step();
STRETCH(animate_crowd_section) {
    R[25] = R[26];
    return proc_sleep(ASLEEP, crowd_cheer_step);
}
STRETCH(crowd_cheer_step) {
    const CheerStep& s = mem_cref<CheerStep>(R[25]);
    if (!s.image) return jump(animate_crowd_section);
    R[25] += sizeof(CheerStep);
    const u32 r13 = R[13];
    R[0] = s.image;
    R[1] = obj_record(R[13]).draw_control;
    obj_set_image();  // the anchor stays where it was
    R[13] = r13;
    return proc_sleep(s.ticks, crowd_cheer_step);
}

ROUTINE(start_crowd) {
    int n = 0;
    if (!rooftop_court) {
        const u32 r13 = R[13], r26 = R[26];
        for (u32 obj : crowd_objects) {
            if (!obj) continue;
            R[13] = obj;
            R[26] = cheer_sequence_of(obj_record(obj).image);
            if (const Addr rec = proc_spawn(0, animate_crowd_section)) crowd_process_list[n++] = rec;
        }
        R[13] = r13, R[26] = r26;
    }
    crowd_process_list[n] = 0;
}

// The roof-top spectators (r13 = their object).
STRETCH(crowd_special_1_process) {
    crowd_special_procs[0] = R[28];
    R[26] = cheer_sequence_of(obj_record(R[13]).image);
    return jump(animate_crowd_section);
}
STRETCH(crowd_special_2_process) {
    crowd_special_procs[1] = R[28];
    R[26] = cheer_sequence_of(obj_record(R[13]).image);
    return jump(animate_crowd_section);
}

// Every section resumes on the next tick; one in the middle of its cheer
// only has its current hold cut short.
STRETCH(crowd_cheer_process) {
    auto wake = [](Addr rec) {
        ProcessRecord& p = proc_record(rec);
        // A record of a match that ended may hold another process by now.
        if (p.resume == ref_of(crowd_cheer_step)) p.sleep = 1;
    };
    for (Addr rec : crowd_special_procs)
        if (rec) wake(rec);
    for (int i = 0; i < 16 && crowd_process_list[i]; ++i) wake(crowd_process_list[i]);
    return proc_kill_self();
}
