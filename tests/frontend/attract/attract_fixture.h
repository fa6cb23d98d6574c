// The attract sequence on the real program: where the root process is in
// its sequence of pages, and frames written for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "content/table_image.h"
#include "runtime/scheduler.h"
#include "runtime/screen_layout.h"
#include "tests/harness/harness.h"

// The pages of the root's sequence, in order (attract_loop.cpp).
enum Page {
    TITLE_1, RECORD_TABLES_1, HIGHLIGHTS, DEMO_1, MUSIC_RESET_1,
    LEGAL, SONG_IF_SILENT, CREDITS, COACHING_TIP, RECORD_TABLES_2, DEMO_2, MUSIC_RESET_2,
    TITLE_2, SHOWCASE, FINAL_RESULTS, DEMO_3, MUSIC_RESET_3, PAGES
};

inline Addr find_process(u32 id) {
    for (Addr p = process_list; p; p = proc_record(p).link)
        if ((proc_record(p).id & 0xFFFF) == id) return p;
    return 0;
}

// The root keeps the position after the page it runs at the bottom of its
// process stack; -1 before it first runs.
inline int attract_page() {
    const Addr root = find_process(0x100);
    if (!root) return -1;
    return static_cast<int>(mem_u32(root + sizeof(ProcessRecord) - 4)) - 1;
}

inline int count_objects(u32 id) {
    int n = 0;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == id) ++n;
    return n;
}

inline std::string frame_path(const std::string& name) { return std::string(SKYBRAWL_FRAME_DIR) + "/" + name + ".png"; }

// A page entered at a tick.
struct PageVisit {
    int page;
    int tick;
};

// Runs until the root has entered `visits` pages (counting the first),
// calling at(tick) every tick.
template <class Fn>
std::vector<PageVisit> run_pages(Harness& h, std::size_t visits, int max_ticks, Fn at) {
    std::vector<PageVisit> seen;
    for (int t = 0; t < max_ticks && seen.size() <= visits; ++t) {
        h.run_ticks(1);
        const int p = attract_page();
        if (seen.empty() || seen.back().page != p) seen.push_back({p, t});
        at(t);
    }
    return seen;
}

// Creates a process from outside a scheduler pass, as the shell does; it
// first runs in the next pass.
inline Addr spawn_test_process(u32 id, StretchFn entry, u32 r13 = 0, u32 r25 = 0, u32 r26 = 0) {
    R[28] = process_list_head();
    R[13] = r13;
    R[25] = r25;
    R[26] = r26;
    const Addr rec = proc_spawn(id, entry);
    R[28] = 0;
    return rec;
}

// Processes whose resume point is one of the given stretches' family (its
// name starts with the prefix).
inline int processes_at(const std::string& prefix) {
    int n = 0;
    for (Addr p = process_list; p; p = proc_record(p).link)
        if (std::string(code_name(proc_record(p).resume)).rfind(prefix, 0) == 0) ++n;
    return n;
}

// Builds a screen layout by its table name.
inline void screen_layout_show(const char* layout) {
    screen_layout = table_addr(layout);
    screen_layout_build();
}
