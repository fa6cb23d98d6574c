// The process scheduler: cooperative processes from a pool of 190 records.
//
// A process's code is split into stretches (STRETCH in coderef.h). Each runs
// until the process sleeps, jumps, calls a process-level subroutine, returns
// from one or ends, and says which by the Flow it returns. Only r13, r15,
// r25, r26 and r27 (and r11, the resume point) survive a sleep, with the
// record's data area and the process stack at the record's end.
#pragma once
#include <cstddef>

#include "runtime/coderef.h"
#include "runtime/memory.h"

#pragma pack(push, 1)
struct ProcessRecord {
    u32 link;        // next in the process list or the free list, 0 = end
    u32 id;          // low 16 bits count, compared widened as signed
    u32 sleep;       // ticks until the next run, decremented before the test
    u32 saved_r27;   // process stack pointer
    u32 saved_r26;
    u32 saved_r25;
    u32 saved_r15;
    u32 saved_r13;
    u32 resume;      // code reference of a stretch
    u8 data[496];    // the process's fields from the start, its stack from the end
};
#pragma pack(pop)
static_assert(sizeof(ProcessRecord) == 532);

inline constexpr int PROCESS_COUNT = 190;
inline constexpr u32 PROCESS_HEADER_SIZE = 36;
inline constexpr u32 PROCESS_DATA_SIZE = 496;

extern const Addr process_pool;   // the 190 records, contiguous
extern u32& process_free_list;    // first free record
extern u32& process_list;         // head node: its address acts as a pseudo-record
Addr process_list_head();         // addr_of(process_list)

// What a stretch does next.
struct [[nodiscard]] Flow {
    enum Kind : u8 { None, Sleep, Jump, Call, Return, KillSelf };
    Kind kind = None;
    u32 ticks = 0;
    StretchFn target = nullptr;  // jump and call target
    CodeRef resume = 0;          // sleep resume point or call continuation
};

Flow proc_sleep(u32 ticks, StretchFn resume);
Flow proc_sleep_ref(u32 ticks, CodeRef resume);
Flow proc_sleep_at();                       // r0 ticks, r11 resume point
Flow jump(StretchFn target);
Flow jump_ref(CodeRef target);              // a reference read from data or r11
Flow call(StretchFn sub, StretchFn continuation);
Flow call_ref(CodeRef sub, CodeRef continuation);
Flow proc_return();                         // pop the continuation and go on there
Flow proc_kill_self();
Flow proc_die_entry();                      // an entry that ends at its first run

// Process-stack data words (a subroutine's saved values).
void ps_push(u32 v);
u32 ps_pop();

// The operations, in the register file.
void proc_pool_init();     // empty list, chain the free list, r28 := head node
void proc_run_pass();      // one pass; returns with r28 = 0
void proc_create();        // r1 ID, r11 entry; r0 := record or 0; r4 := r27
void proc_restart();       // r0 record, r1 ID, r11 entry
void proc_kill();          // r0 record
void proc_kill_class();    // r0 widened ID
void proc_kill_masked();   // r0 ID, r1 mask of the bits compared
void proc_kill_all();
void proc_find_class();    // r0 ID, r1 mask; r0 := record or 0; r24
void proc_exists();        // r0 record; r24 zero when not listed; r1

// Creates a process with ID id at entry (r1, r11 set, the rest inherited);
// 0 when the pool is full.
Addr proc_spawn(u32 id, CodeRef entry);
Addr proc_spawn(u32 id, StretchFn entry);
// The same from C++ that hands the new process its r13, r15, r25 and r26:
// every register of the caller is kept, and outside a process (r28 = 0) it
// goes after the list's head.
Addr spawn_process(u32 id, CodeRef entry, u32 r13 = 0, u32 r15 = 0, u32 r25 = 0, u32 r26 = 0);
Addr spawn_process(u32 id, StretchFn entry, u32 r13 = 0, u32 r15 = 0, u32 r25 = 0, u32 r26 = 0);

inline s32 proc_widen_id(u32 id) { return static_cast<s16>(id & 0xFFFF); }

// Typed views of a record.
inline ProcessRecord& proc_record(Addr rec) { return mem_ref<ProcessRecord>(rec); }
void proc_set_resume(Addr rec, CodeRef resume);  // fatal unless a stretch

// The layout of a process's data area. The size it declares is the floor
// the process stack must never push into.
void proc_declare_data(Addr rec, std::size_t bytes);
template <class T>
inline T& proc_data(Addr rec) {
    static_assert(sizeof(T) <= PROCESS_DATA_SIZE, "process data must fit the record");
    proc_declare_data(rec, sizeof(T));
    return mem_ref<T>(rec + PROCESS_HEADER_SIZE);
}

// Small runtime routines game code calls everywhere.
void palette_skip_count();   // r0 := r0 + 2 unless 0
void stub_carry_clear();     // r24 := 0x0201
void stub_read_setting();    // r0 := 0, r24 equal
void stub_read_tally();      // r1 := 0
void stub_add_tally();
void stub_empty_a();
void stub_empty_b();
