// A harness match with what the effect, panel and fire tests need: the
// status panels along the top of the screen, calls by name, and counts of
// the objects of an ID.
#pragma once
#include <vector>

#include "game/court_calls.h"
#include "game/fx/fx_objects.h"
#include "game/rules/status_bars.h"
#include "shell/input.h"
#include "tools/png/png_write.h"
#include "tests/game/court_fixture.h"

struct FxMatch : CourtMatch {
    // A plain routine by name, as the game's callers reach it.
    static void call(const char* routine) { call_routine(code_ref(routine)); }
    // A process by name with r13, r15, r25, r26, as another process starts it.
    static Addr spawn(u32 id, const char* entry, u32 r13 = 0, u32 r15 = 0, u32 r25 = 0, u32 r26 = 0) {
        const RegisterFile saved = R;
        R[28] = process_list_head();
        R[13] = r13, R[15] = r15, R[25] = r25, R[26] = r26;
        R[1] = id;
        R[11] = code_ref(entry);
        proc_create();
        const Addr rec = R[0];
        R = saved;
        return rec;
    }

    static std::vector<Addr> objects_of(u32 id) {
        std::vector<Addr> v;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (obj_widen_id(obj_record(o).id) == obj_widen_id(id)) v.push_back(o);
        return v;
    }
    static int count_processes(u32 id) {
        int n = 0;
        for (Addr r = process_list; r; r = proc_record(r).link) n += proc_widen_id(proc_record(r).id) == proc_widen_id(id);
        return n;
    }
    static Addr list_entry(const char* table, u32 i) { return mem_u32(table_addr(table) + 4 * i); }

    // The status panels as the panel build lays them out: each player's
    // name plate and turbo bar, and a computer player's label in front.
    static void build_panels() {
        const s32 bar_x[4] = {14, 94, 240, 320}, label_x[4] = {46, 126, 272, 352};
        for (int p = 0; p < 4; ++p) {
            StatusBarRecord& r = status_bar(p);
            r = {};
            r.panel_object = create_object({fx_make(label_x[p]), fx_make(8), court_player_ids[p], 300, 0xA802, 0x2000});
            r.bar_object = create_object({fx_make(bar_x[p]), fx_make(18), list_entry("TurboBarImageList", static_cast<u32>(p)), 300, 0xA802, 0x2000});
            if (!(human_mask & (1u << p))) {
                r.label_object = create_object({fx_make(label_x[p]), fx_make(8), list_entry("StatusPanelImageList", 2), 300, 0xA802, 0x2000});
                hide(r.panel_object);
                hide(r.bar_object);
            }
            const RegisterFile saved = R;
            R[26] = status_bar_addr(p);
            call("reset_status_level");
            R = saved;
        }
    }
    // A part of the frame enlarged, to look at small pictures.
    void png_zoom(const std::string& name, int x0, int y0, int w, int h, int scale) {
        const std::vector<u16> f = this->h.frame();
        std::vector<u16> out(static_cast<std::size_t>(w * scale) * h * scale);
        for (int y = 0; y < h * scale; ++y)
            for (int x = 0; x < w * scale; ++x)
                out[static_cast<std::size_t>(y) * w * scale + x] = f[static_cast<std::size_t>(y0 + y / scale) * 400 + x0 + x / scale];
        EXPECT_TRUE(png_write_565(std::string(SKYBRAWL_FRAME_DIR "/") + name + ".png", w * scale, h * scale, out.data(), w * scale));
    }
    static void hide(Addr o) { obj_record(o).draw_control &= ~DrawControl::MODE_MASK; }
    static bool shown(Addr o) { return (obj_record(o).draw_control & DrawControl::MODE_MASK) != 0; }
};
