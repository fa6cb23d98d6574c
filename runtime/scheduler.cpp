/*
 * Runs cooperative processes held in a fixed pool of records, chained through their link words
 * into a process list and a free list. A pass walks the process list and counts each sleep down;
 * at zero it loads the saved registers and runs stretches, steered by the Flow each returns, until
 * one sleeps or ends the process. Creating and killing relink records even during a pass, and rely
 * on r28 naming the current process or the list head. proc_pool_init has to come first, since it
 * chains the free list.
 */
#include "runtime/scheduler.h"

#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

const Addr process_pool = persistent_block("process_pool", PROCESS_COUNT * sizeof(ProcessRecord));
u32& process_free_list = persistent_var<u32>("process_free_list");
u32& process_list = persistent_var<u32>("process_list");

namespace {


// Declared data sizes per record: the floor of each process stack. Set by
// proc_data, reset when a record gets a new process.
u16 data_extent[PROCESS_COUNT];

// Besides addresses outside the pool this rejects those inside a record, so the result is a valid
// index into data_extent.
int record_index(Addr rec) {
    if (rec < process_pool || rec >= process_pool + PROCESS_COUNT * sizeof(ProcessRecord) ||
        (rec - process_pool) % sizeof(ProcessRecord))
        fatalf("0x%08X is not a process record", rec);
    return static_cast<int>((rec - process_pool) / sizeof(ProcessRecord));
}

// The link is a record's first word, so a position may be a record or the list head, which
// consists of a link alone. Removing or inserting at the front therefore needs no special case.
u32 link_of(Addr pos) { return mem_u32(pos); }
void set_link(Addr pos, u32 v) { set_u32(pos, v); }

// Unlinks rec (whose predecessor is prev) and pushes it on the free list.
void free_record(Addr prev, Addr rec) {
    // The predecessor must take over rec's link before the next line overwrites it with the free
    // list's.
    set_link(prev, link_of(rec));
    set_link(rec, process_free_list);
    process_free_list = rec;
}

// The predecessor of rec in the process list, 0 when rec is not listed.
Addr find_prev(Addr rec) {
    Addr pos = process_list_head();
    for (Addr next; (next = link_of(pos)) != 0; pos = next)
        if (next == rec) return pos;
    return 0;
}

// Fills a record from the creator's registers without touching its link or clearing its data area.
// The stack starts empty, with r27 one past the record's end, and a sleep of 1 makes the process
// due at the next visit of a pass.
void init_record(Addr rec) {
    ProcessRecord& p = proc_record(rec);
    CodeRef entry = R[11];
    if (!code_known(entry, CodeKind::Stretch))
        fatalf("Process 0x%04X created at 0x%08X (%s), which is no process code", R[1] & 0xFFFF,
               entry, code_name(entry));
    p.saved_r27 = rec + sizeof(ProcessRecord);
    p.resume = entry;
    p.saved_r13 = R[13];
    p.saved_r15 = R[15];
    p.saved_r25 = R[25];
    p.saved_r26 = R[26];
    p.sleep = 1;
    p.id = R[1];
    data_extent[record_index(rec)] = 0;
}

// Kills every process but the current one whose widened ID AND mask equals
// key AND mask.
void kill_matching(u32 key, u32 mask) {
    Addr pos = process_list_head();
    for (Addr rec; (rec = link_of(pos)) != 0;) {
        // IDs are compared sign-extended: 0x8001 becomes 0xFFFF8001, so the upper half of key and
        // mask takes part in the match.
        u32 id = static_cast<u32>(proc_widen_id(proc_record(rec).id));
        if ((id & mask) == (key & mask) && rec != R[28]) {
            // pos stays put, because its link now names the record after the one freed.
            free_record(pos, rec);
        } else {
            pos = rec;
        }
    }
}

[[noreturn]] void process_defect(Addr rec, StretchFn at, const char* what) {
    const char* name = "?";
    if (at) {
        // The name of the stretch, without failing again if it is unknown.
        try {
            name = code_name(ref_of(at));
        } catch (const FatalError&) {
        }
    }
    fatalf("Process 0x%04X (%s): %s", proc_record(rec).id & 0xFFFF, name, what);
}

// Runs the process rec (already set up in the registers) until it sleeps or
// ends; returns the position from which the pass goes on.
Addr run_process(Addr rec, StretchFn fn) {
    for (;;) {
        Flow f = fn();
        switch (f.kind) {
            case Flow::Jump:
                fn = f.target;
                continue;
            case Flow::Call:
                // The continuation lies on the process's own stack, so calls can nest and a
                // subroutine may sleep before it returns.
                ps_push(f.resume);
                fn = f.target;
                continue;
            case Flow::Return: {
                // A subroutine has to pop the words it pushed before it returns, or one of them is
                // taken for the continuation here.
                CodeRef cont = ps_pop();
                if (!code_known(cont, CodeKind::Stretch))
                    process_defect(rec, fn, "returned to a process-stack word that is no code");
                fn = stretch_of(cont);
                continue;
            }
            case Flow::Sleep: {
                if (R[28] != rec) process_defect(rec, fn, "slept while r28 named another record");
                // The pass decrements before it tests, so a sleep of 0 would wrap to 0xFFFFFFFF
                // and not come due for about four billion passes.
                if (f.ticks == 0) process_defect(rec, fn, "slept for 0 ticks");
                ProcessRecord& p = proc_record(rec);
                p.resume = f.resume;
                p.saved_r13 = R[13];
                p.saved_r15 = R[15];
                p.saved_r25 = R[25];
                p.saved_r26 = R[26];
                p.saved_r27 = R[27];
                p.sleep = f.ticks;
                R[0] = f.ticks;
                return rec;
            }
            case Flow::KillSelf: {
                if (R[28] != rec) process_defect(rec, fn, "ended itself while r28 named another record");
                // Searched afresh, since processes created or killed during this run may have
                // changed the predecessor.
                Addr prev = find_prev(rec);
                if (!prev) process_defect(rec, fn, "ended itself but is not in the process list");
                free_record(prev, rec);
                // Going on from the predecessor lets the pass reach the record that followed the
                // freed one, whose own link now belongs to the free list.
                R[28] = prev;
                return prev;
            }
            case Flow::None:
            default:
                process_defect(rec, fn, "returned to the scheduler without sleeping or ending");
        }
    }
}

}  // namespace

Addr process_list_head() { return addr_of(process_list); }

Flow proc_sleep(u32 ticks, StretchFn resume) { return Flow{Flow::Sleep, ticks, nullptr, ref_of(resume)}; }
Flow proc_sleep_ref(u32 ticks, CodeRef resume) {
    stretch_of(resume);  // must be process code
    return Flow{Flow::Sleep, ticks, nullptr, resume};
}
Flow proc_sleep_at() { return proc_sleep_ref(R[0], R[11]); }
Flow jump(StretchFn target) { return Flow{Flow::Jump, 0, target, 0}; }
Flow jump_ref(CodeRef target) { return Flow{Flow::Jump, 0, stretch_of(target), 0}; }
Flow call(StretchFn sub, StretchFn continuation) {
    return Flow{Flow::Call, 0, sub, ref_of(continuation)};
}
Flow call_ref(CodeRef sub, CodeRef continuation) {
    // Looks the continuation up at the call, before the subroutine runs, rather than first at its
    // return.
    stretch_of(continuation);
    return Flow{Flow::Call, 0, stretch_of(sub), continuation};
}
Flow proc_return() { return Flow{Flow::Return, 0, nullptr, 0}; }
Flow proc_kill_self() { return Flow{Flow::KillSelf, 0, nullptr, 0}; }

void ps_push(u32 v) {
    Addr rec = R[28];
    int i = record_index(rec);
    Addr floor = rec + PROCESS_HEADER_SIZE + data_extent[i];
    // r27 may stand at the record's end, where the stack is empty, but needs a whole word above
    // the declared data. With 16 bytes declared the floor is rec + 52, so the lowest r27 accepted
    // is rec + 56.
    if (R[27] < floor + 4 || R[27] > rec + sizeof(ProcessRecord))
        fatalf("Process 0x%04X: process stack overflows into its data (r27 0x%08X)",
               proc_record(rec).id & 0xFFFF, R[27]);
    R[27] -= 4;
    set_u32(R[27], v);
}

u32 ps_pop() {
    Addr rec = R[28];
    record_index(rec);
    // An empty stack has r27 at rec + 532, where reading 4 bytes would leave the record.
    if (R[27] < rec + PROCESS_HEADER_SIZE || R[27] + 4 > rec + sizeof(ProcessRecord))
        fatalf("Process 0x%04X: pop from an empty process stack", proc_record(rec).id & 0xFFFF);
    u32 v = mem_u32(R[27]);
    R[27] += 4;
    return v;
}

void proc_declare_data(Addr rec, std::size_t bytes) {
    // The extent only grows while a process lives, so the largest layout viewed sets the floor;
    // init_record resets it.
    u16& e = data_extent[record_index(rec)];
    if (bytes > e) e = static_cast<u16>(bytes);
}

void proc_set_resume(Addr rec, CodeRef resume) {
    // For the running process the new value lasts only until its next sleep, which stores a resume
    // point of its own.
    if (!code_known(resume, CodeKind::Stretch))
        fatalf("Resume point 0x%08X (%s) written into process 0x%04X is no process code", resume,
               code_name(resume), proc_record(rec).id & 0xFFFF);
    proc_record(rec).resume = resume;
}

void proc_pool_init() {
    process_list = 0;
    for (int i = 0; i < PROCESS_COUNT; ++i) {
        Addr rec = process_pool + i * sizeof(ProcessRecord);
        set_link(rec, i + 1 < PROCESS_COUNT ? rec + sizeof(ProcessRecord) : 0);
        data_extent[i] = 0;
    }
    process_free_list = process_pool;
    // proc_create inserts after r28, so the head node stands in as the current process until a
    // pass runs.
    R[28] = process_list_head();
}

void proc_run_pass() {
    Addr pos = process_list_head();
    for (;;) {
        Addr rec = link_of(pos);
        if (rec == 0) {
            R[28] = 0;
            return;
        }
        ProcessRecord& p = proc_record(rec);
        // A sleep of 3 leaves 2, then 1, and the process runs on the third pass.
        u32 count = --p.sleep;
        R[0] = count;
        if (count != 0) {
            pos = rec;
            continue;
        }
        R[28] = rec;
        R[27] = p.saved_r27;
        R[26] = p.saved_r26;
        R[25] = p.saved_r25;
        R[15] = p.saved_r15;
        R[13] = p.saved_r13;
        R[11] = p.resume;
        R[0] = 0;
        // The link is read again from the returned position, so a process created by this one,
        // inserted right behind it with a sleep of 1, still runs in the same pass.
        pos = run_process(rec, stretch_of(p.resume));
    }
}

void proc_create() {
    R[4] = R[27];
    Addr rec = process_free_list;
    if (rec == 0) {
        R[0] = 0;
        return;
    }
    init_record(rec);  // checks the entry before anything changes
    // The free list must move on before rec's link is reused for the process list.
    process_free_list = link_of(rec);
    Addr after = R[28];
    set_link(rec, link_of(after));
    // Each new record goes directly behind the current process, so of several created in one run
    // the last comes first.
    set_link(after, rec);
    R[0] = rec;
}

void proc_restart() {
    R[4] = R[27];
    Addr rec = R[0];
    u32 link = link_of(rec);
    // The record keeps its place in the list and takes r13, r15, r25 and r26 from the caller, as a
    // new process does.
    init_record(rec);
    set_link(rec, link);
}

void proc_kill() {
    Addr rec = R[0];
    if (rec == R[28]) return;
    // A record that is not listed is left alone; freeing it again would corrupt the free list.
    if (Addr prev = find_prev(rec)) free_record(prev, rec);
}

void proc_kill_class() {
    // With all 32 bits compared, r0 must hold the sign-extended ID: 0xFFFFFFF0 for ID 0xFFF0.
    kill_matching(R[0], 0xFFFFFFFFu);
    R[1] = 0;
}

void proc_kill_masked() {
    u32 mask = (R[1] & 0xFFFF) | 0xFFFF0000u;
    kill_matching(R[0], mask);
    R[0] &= mask;
    R[1] = ~R[1] & 0xFFFF;
    R[20] = mask;
}

void proc_kill_all() {
    obj_init();
    for (auto& w : player_procs) w = 0;
    for (auto& w : player_objects) w = 0;
    for (auto& w : control_words) w = 0;
    start_blocked = 0;
    court_shown = 0;
    match_display = 0;
    scoreboard_proc = 0;
    R[0] = 0;
    R[1] = 0;
    // Key 0 and mask 0 widen to a mask of 0xFFFF0000, which matches IDs with bit 15 clear.
    // Processes with IDs from 0x8000 up survive, as does the current one.
    proc_kill_masked();
}

void proc_find_class() {
    u32 mask = R[1];
    // The key is widened here, so r0 may hold a plain 16-bit ID, unlike in the kill routines.
    u32 key = static_cast<u32>(proc_widen_id(R[0])) & mask;
    Addr found = 0;
    for (Addr rec = process_list; rec; rec = link_of(rec)) {
        if (rec != R[28] && (static_cast<u32>(proc_widen_id(proc_record(rec).id)) & mask) == key) {
            found = rec;
            break;
        }
    }
    R[0] = found;
    cond_set_value(found);
}

void proc_exists() {
    Addr rec = R[0];
    Addr listed = 0;
    // The current process counts as listed, and r0 = 0 matches no record.
    for (Addr r = process_list; r; r = link_of(r))
        if (r == rec) {
            listed = rec;
            break;
        }
    R[1] = listed;
    cond_set_value(listed);
}

Addr proc_spawn(u32 id, CodeRef entry) {
    R[1] = id;
    R[11] = entry;
    proc_create();
    return R[0];
}

Addr proc_spawn(u32 id, StretchFn entry) { return proc_spawn(id, ref_of(entry)); }

Addr spawn_process(u32 id, CodeRef entry, u32 r13, u32 r15, u32 r25, u32 r26) {
    const KeptRegisters kept;
    // A finished pass leaves r28 at 0, which proc_create cannot insert after; kept puts the 0 back
    // on return.
    if (R[28] == 0) R[28] = process_list_head();
    R[13] = r13;
    R[15] = r15;
    R[25] = r25;
    R[26] = r26;
    return proc_spawn(id, entry);
}

Addr spawn_process(u32 id, StretchFn entry, u32 r13, u32 r15, u32 r25, u32 r26) {
    return spawn_process(id, ref_of(entry), r13, r15, r25, r26);
}

ROUTINE(palette_skip_count) {
    if (R[0]) R[0] += 2;
}
// Bit 9 is set and bits 8, 14 and 15 are clear, so below, equal and negative all read false.
ROUTINE(stub_carry_clear) { R[24] = 0x0201; }
ROUTINE(stub_read_setting) {
    R[0] = 0;
    cond_set_value(0);
}
ROUTINE(stub_read_tally) { R[1] = 0; }
ROUTINE(stub_add_tally) {}
ROUTINE(stub_empty_a) {}
ROUTINE(stub_empty_b) {}

// An entry that ends at its first run.
STRETCH(proc_die_entry) { return proc_kill_self(); }
