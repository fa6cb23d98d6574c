/*
 * Small processes are run through proc_run_pass, and the tests check which of them ran, in what
 * order, and which are left in process_list. A process is a chain of stretches, each of which
 * returns a Flow that says how it goes on: sleep, call, return or end. proc_spawn links a new
 * process behind the one in r28, so r28 decides where it stands and whether the current pass still
 * reaches it. The stretches report through trace, which SetUp empties.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fatal.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

namespace {

std::vector<std::string> trace;  // what ran, in order (test bookkeeping only)

void note(const char* what) { trace.push_back(what); }

struct Scheduler : ::testing::Test {
    void SetUp() override {
        game_ram_clear();
        persistent_region_clear();
        obj_init();
        proc_pool_init();
        trace.clear();
    }
    // Creates from outside a pass, as the shell does.
    Addr spawn(u32 id, StretchFn fn) {
        // Outside a pass no process is current, so the list head takes that place and the new
        // process lands at the front.
        R[28] = process_list_head();
        return proc_spawn(id, fn);
    }
    int listed() {
        int n = 0;
        for (Addr r = process_list; r; r = proc_record(r).link) ++n;
        return n;
    }
    void pass() { proc_run_pass(); }
};

STRETCH(t_idle) { return proc_sleep(1, t_idle); }
STRETCH(t_a) {
    note("A");
    return proc_sleep(1, t_idle);
}
STRETCH(t_b) {
    note("B");
    return proc_sleep(1, t_idle);
}
// Both children are linked directly behind the creator, so B ends up before A. The pass has not
// gone beyond the creator yet and therefore reaches both.
STRETCH(t_creator) {
    note("creator");
    proc_spawn(1, t_a);
    proc_spawn(2, t_b);
    return proc_sleep(100, t_idle);
}

TEST_F(Scheduler, ChildrenRunInTheSamePassNewestFirst) {
    spawn(9, t_creator);
    pass();
    EXPECT_EQ(trace, (std::vector<std::string>{"creator", "B", "A"}));
    EXPECT_EQ(R[28], 0u);
    // list order: creator, B, A
    Addr first = process_list;
    EXPECT_EQ(proc_record(first).id, 9u);
    EXPECT_EQ(proc_record(proc_record(first).link).id, 2u);
}

TEST_F(Scheduler, CreationOutsideAPassGoesToTheFront) {
    spawn(1, t_a);
    spawn(2, t_b);
    pass();
    EXPECT_EQ(trace, (std::vector<std::string>{"B", "A"}));
}

STRETCH(t_every5) {
    note("5");
    return proc_sleep(5, t_every5);
}
STRETCH(t_every1) {
    note("1");
    return proc_sleep(1, t_every1);
}

TEST_F(Scheduler, SleepCounts) {
    spawn(1, t_every5);
    spawn(2, t_every1);
    for (int i = 0; i < 11; ++i) pass();
    int fives = 0, ones = 0;
    for (auto& t : trace) (t == "5" ? fives : ones)++;
    EXPECT_EQ(ones, 11);
    EXPECT_EQ(fives, 3);  // passes 1, 6 and 11
}

STRETCH(t_end) {
    note("end");
    return proc_kill_self();
}

TEST_F(Scheduler, KillSelfGoesOnWithTheNextProcess) {
    spawn(1, t_a);
    spawn(2, t_end);
    spawn(3, t_b);
    pass();
    // The process in the middle removes itself while the pass stands on it, and A behind it must
    // still get its turn.
    EXPECT_EQ(trace, (std::vector<std::string>{"B", "end", "A"}));
    EXPECT_EQ(listed(), 2);
    spawn(4, proc_die_entry);
    pass();
    EXPECT_EQ(listed(), 2);
}

// A subroutine that sleeps twice, then returns into its caller's continuation;
// r15 and r25 survive the sleeps, the scratch registers do not matter.
STRETCH(t_sub) {
    // r25 counts the visits: 1 and 2 sleep, 3 returns. The return goes straight into t_caller_done
    // within the third pass.
    R[25] += 1;
    return R[25] < 3 ? proc_sleep(1, t_sub) : proc_return();
}
STRETCH(t_caller_done) {
    note(R[15] == 0x1234 && R[25] == 3 ? "returned" : "lost");
    return proc_sleep(1000, t_idle);
}
STRETCH(t_caller) {
    R[15] = 0x1234;
    R[25] = 0;
    return call(t_sub, t_caller_done);
}

TEST_F(Scheduler, ProcessStackAcrossSleeps) {
    Addr rec = spawn(1, t_caller);
    pass();
    // The process stack starts at the record's end, rec + 532, and grows downwards. The one
    // waiting continuation takes 4 bytes, which the return gives back.
    EXPECT_EQ(proc_record(rec).saved_r27, rec + 532 - 4);  // the continuation waits
    pass();
    pass();
    EXPECT_EQ(trace, (std::vector<std::string>{"returned"}));
    EXPECT_EQ(proc_record(rec).saved_r27, rec + 532);
}

// Process IDs are widened from 16 bits with their sign, so 0x8083 matches only as 0xFFFF8083. Here
// the set bits of r1 are the ones compared, the opposite of obj_delete_masked. The upper half
// counts as well, which is why 0x8083 survives a kill of 0x83 by low byte. proc_kill_all spares
// IDs with bit 15 set.
TEST_F(Scheduler, KillsByClassAndMask) {
    struct Case {
        const char* name;
        void (*kill)();
        u32 r0, r1;
        std::vector<u32> ids, survivors;
    } cases[] = {
        {"class", proc_kill_class, 0x83, 0, {0x83, 0x8083, 0x84, 0x83}, {0x8083, 0x84}},
        {"class widened", proc_kill_class, 0xFFFF8083, 0, {0x83, 0x8083}, {0x83}},
        {"masked exact", proc_kill_masked, 0x83, 0xFFFF, {0x83, 0x8083, 0x183}, {0x8083, 0x183}},
        {"masked low byte", proc_kill_masked, 0x83, 0x00FF, {0x83, 0x183, 0x8083, 0x84}, {0x8083, 0x84}},
        {"kill all", nullptr, 0, 0, {0, 0x100, 0x8000, 0x7FFF, 0xC123}, {0x8000, 0xC123}},
    };
    for (auto& c : cases) {
        SetUp();
        for (u32 id : c.ids) spawn(id, t_idle);
        // With r28 at 0 no process is current, so none is spared for that reason.
        R[28] = 0;
        R[0] = c.r0;
        R[1] = c.r1;
        // A null kill in the table selects proc_kill_all.
        c.kill ? c.kill() : proc_kill_all();
        std::vector<u32> left;
        for (Addr r = process_list; r; r = proc_record(r).link) left.insert(left.begin(), proc_record(r).id);
        EXPECT_EQ(left, c.survivors) << c.name;
    }
}

TEST_F(Scheduler, MaskedKillResults) {
    R[28] = 0;
    R[0] = 0x12345;
    R[1] = 0x00FF;
    proc_kill_masked();
    // r1 comes back as the ignored bits of the lower half, r20 as the mask with the upper half
    // filled in, and r0 as the ID cut down by it: 0x10045.
    EXPECT_EQ(R[0], 0x12345u & 0xFFFF00FFu);
    EXPECT_EQ(R[1], 0xFF00u);
    EXPECT_EQ(R[20], 0xFFFF00FFu);
}

STRETCH(t_kill_all) {
    proc_kill_all();
    note("survived");
    return proc_sleep(1, t_idle);
}

TEST_F(Scheduler, KillAllSparesTheCallerAndEmptiesObjects) {
    spawn(0x10, t_idle);
    spawn(0x8001, t_idle);
    // This ID lacks bit 15, so the process survives only because it is the one running. 0x8001
    // survives by its ID, and 0x10 is removed.
    spawn(0x20, t_kill_all);
    object_list = object_pool;  // pretend an object is shown
    pass();
    EXPECT_EQ(trace, (std::vector<std::string>{"survived"}));
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(object_list, 0u);
}

TEST_F(Scheduler, FindAndExists) {
    Addr a = spawn(0x8083, t_idle);
    Addr b = spawn(0x83, t_idle);
    R[28] = 0;
    R[0] = 0x8083;
    R[1] = 0xFFFF;
    proc_find_class();
    EXPECT_EQ(R[0], a);
    EXPECT_FALSE(cond_equal());
    R[0] = 0x83;
    R[1] = 0xFFFFFFFF;
    proc_find_class();
    EXPECT_EQ(R[0], b);
    // The search passes over the current process, so the only process with ID 0x83 is no longer
    // found.
    R[28] = b;  // never the current process
    R[0] = 0x83;
    proc_find_class();
    EXPECT_EQ(R[0], 0u);
    EXPECT_TRUE(cond_equal());

    R[28] = 0;
    R[0] = b;
    proc_kill();
    // proc_exists looks the address up in the list and answers in r1: the process, or 0 with
    // "equal" once it has been killed.
    R[0] = b;
    proc_exists();
    EXPECT_TRUE(cond_equal());
    EXPECT_EQ(R[1], 0u);
    R[0] = a;
    proc_exists();
    EXPECT_FALSE(cond_equal());
    EXPECT_EQ(R[1], a);
}

TEST_F(Scheduler, EmptyPoolCreatesNothing) {
    for (int i = 0; i < PROCESS_COUNT; ++i) ASSERT_NE(spawn(1, t_idle), 0u);
    R[27] = 0x5555;
    EXPECT_EQ(spawn(2, t_idle), 0u);
    // When no record is free, r4 ends up with the value of r27 and the list stays as it was.
    EXPECT_EQ(R[4], 0x5555u);
    EXPECT_EQ(listed(), PROCESS_COUNT);
}

STRETCH(t_restarted) {
    note("restarted");
    return proc_sleep(1, t_idle);
}
STRETCH(t_restarter) {
    // proc_restart takes the process in r0, its new ID in r1 and its new code in r11. r15 was
    // loaded before the spawn and reaches this process with that value.
    R[0] = R[15];
    R[1] = 7;
    R[11] = code_ref("t_restarted");
    proc_restart();
    return proc_sleep(1000, t_idle);
}

TEST_F(Scheduler, RestartRunsAtTheNextVisit) {
    Addr later = spawn(1, t_idle);
    R[15] = later;
    spawn(2, t_restarter);  // front of the list: the restarted one stands after it
    pass();
    // The restarted process ran in this same pass, and its former code never got a turn.
    EXPECT_EQ(trace, (std::vector<std::string>{"restarted"}));
    EXPECT_EQ(proc_record(later).id, 7u);
}

STRETCH(t_no_sleep) { return Flow{}; }
STRETCH(t_zero_sleep) { return proc_sleep(0, t_idle); }
struct Big {
    u8 bytes[490];
};
STRETCH(t_deep) {
    // The data block and the process stack share the same 496 bytes, so a large block leaves less
    // room for pushes.
    proc_data<Big>(R[28]);
    ps_push(1);
    ps_push(2);  // 490 + 8 > 496
    return proc_sleep(1, t_idle);
}
STRETCH(t_bad_return) { return proc_return(); }
void not_a_stretch() {}

TEST_F(Scheduler, DefectsStopTheRunNamingProcessAndCode) {
    struct Case {
        StretchFn fn;
        const char* expect;
    } cases[] = {
        {t_no_sleep, "t_no_sleep"},
        {t_zero_sleep, "0 ticks"},
        {t_deep, "overflows"},
        {t_bad_return, "empty process stack"},
    };
    for (auto& c : cases) {
        SetUp();
        spawn(0x4321, c.fn);
        // The exception is caught by hand because its text matters: it must name the defect or the
        // stretch, and the process by its ID in hex.
        try {
            pass();
            ADD_FAILURE() << c.expect;
        } catch (const FatalError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find(c.expect), std::string::npos) << m;
            EXPECT_NE(m.find("4321"), std::string::npos) << m;
        }
    }
    R[28] = process_list_head();
    R[1] = 1;
    // Process code must be a registered stretch. A known routine, a number that belongs to no code
    // and a function without registration are each refused.
    R[11] = code_ref("stub_empty_a");  // a routine, not process code
    EXPECT_THROW(proc_create(), FatalError);
    R[11] = 0x12345678;
    EXPECT_THROW(proc_create(), FatalError);
    EXPECT_THROW((void)ref_of(&not_a_stretch), FatalError);
}

TEST(CodeRef, HashIsFixedAndInItsRange) {
    // code_ref works as a compile-time constant and must agree with code_hash, which also takes
    // names at run time.
    static_assert(code_ref("proc_die_entry") == code_hash("proc_die_entry"));
    for (const char* n : {"a", "attract_loop_process", "hook_leap_up"}) {
        CodeRef r = code_hash(n);
        EXPECT_TRUE(is_code_ref(r));
        EXPECT_GE(r, 0x40000000u);
        EXPECT_LT(r, 0x80000000u);
    }
    EXPECT_EQ(code_hash("a"), 0x640C292Cu);  // FNV-1a of "a" folded into the range
    // A name is registered under one kind, so the same reference is known as a routine and unknown
    // as a stretch.
    EXPECT_TRUE(code_known(code_ref("palette_skip_count"), CodeKind::Routine));
    EXPECT_FALSE(code_known(code_ref("palette_skip_count"), CodeKind::Stretch));
    EXPECT_NO_THROW(coderef_verify());
    // Calling through the reference reaches the real routine: it steps over the 2-byte word, and 0
    // stays 0.
    R[0] = 0x100;
    call_routine(code_ref("palette_skip_count"));
    EXPECT_EQ(R[0], 0x102u);
    R[0] = 0;
    call_routine(code_ref("palette_skip_count"));
    EXPECT_EQ(R[0], 0u);
}

}  // namespace
