// A harness match and what the court-player tests read of it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/player_process.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "tests/harness/harness.h"

struct CourtMatch : ::testing::Test {
    Harness h;

    // The match opens with its tip-off; tests of other parts end it at once
    // (it holds the players, takes the ball and starts the clock).
    bool keep_tipoff = false;

    void start(Harness::Match m = {}, int settle_ticks = 6) {
        h.run_ticks(2);
        h.start_match(m);
        h.run_ticks(settle_ticks);
        if (!keep_tipoff) stop_tipoff();
    }

    static PlayerProcess& player(int p) { return player_data(player_procs[p]); }
    static ObjectRecord& body(int p) { return obj_record(player_objects[p]); }
    static ObjectRecord& head(int p) { return obj_record(player(p).head_object); }
    // Player p plays with a copy of his record, so a test can set ratings.
    static PlayerRosterRecord& own_ratings(int p) {
        const Addr block = created_attribute_blocks + sizeof(PlayerRosterRecord) * p;
        if (player(p).attributes != block) {
            mem_ref<PlayerRosterRecord>(block) = mem_cref<PlayerRosterRecord>(player(p).attributes);
            player(p).attributes = block;
        }
        return mem_ref<PlayerRosterRecord>(block);
    }

    // The PlayerFrameTable number an object shows, -1 for another image.
    static int frame_of(const ObjectRecord& o) {
        const Addr table = table_addr("PlayerFrameTable");
        if (o.image < table || (o.image - table) % sizeof(PlayerFrameHeader)) return -1;
        return static_cast<int>((o.image - table) / sizeof(PlayerFrameHeader));
    }
    static bool flipped(const ObjectRecord& o) { return o.draw_control & DrawControl::FLIP_X; }

    // Starts move seq on player p facing direction, as code in another
    // process does: with r28 pointing at him and his saved r25 set to 1.
    static void start_move(int p, s32 seq, s32 facing) {
        const u32 r28 = R[28], r25 = R[25];
        R[28] = player_procs[p];
        player(p).facing = facing;
        start_sequence(seq, facing);
        proc_record(player_procs[p]).saved_r25 = 1;
        R[28] = r28;
        R[25] = r25;
    }

    // Leaves the move player p runs to the interpreter: the tick chooses no
    // standing or running move over one whose flags have bit 0 (and turns
    // him without restarting it).
    static void keep_move(int p) { player(p).sequence_flags |= SeqFlag::NO_LOCOMOTION; }

    // The ball process started, as match creation starts it; the
    // registers are left as they were.
    static void start_ball_process() {
        const RegisterFile saved = R;
        R[28] = process_list_head();
        R[1] = 0;
        R[11] = code_ref("ball_process");
        proc_create();
        R = saved;
    }

    // A ball object at centre court, y above the floor (the ball process
    // is not here); the registers are left as they were.
    static void make_ball(s32 y) {
        const RegisterFile saved = R;
        R[28] = process_list_head();
        R[0] = fx_make(8192);
        R[1] = fx_make(y);
        R[2] = table_record("BallImageTable", 0);
        R[3] = 1144;
        R[5] = 0x9102;
        R[7] = 0x8200;
        R[9] = R[11] = 0;
        obj_create();
        ball_object = R[0];
        R = saved;
    }
    // A ball object in player p's hands.
    static void give_ball(int p) {
        make_ball(-80);
        ball_holder = p;
        player(p).possession = 1;
    }

    // Ends the match's tip-off where it stands (the referee, his meters and
    // their feeders, the jumpers) and lets the players go, for tests that
    // drive those parts themselves.
    static void stop_tipoff() {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        for (const char* at : {"tipoff_process", "tipoff_meter_process", "tipoff_jumper_process", "tipoff_referee_enter", "tipoff_referee_tick", "tipoff_referee_leave", "tipoff_meter_wait_play",
                               "tipoff_meter_show", "tipoff_meter_slide_in", "tipoff_meter_run", "tipoff_meter_linger",
                               "tipoff_meter_slide_out", "tipoff_feed_drop", "tipoff_feed_run", "tipoff_feed_finished",
                               "tipoff_jumper_leap", "tipoff_decide"})
            for (Addr rec = process_list; rec;) {
                const ProcessRecord& pr = proc_record(rec);
                const Addr next = pr.link;
                if (pr.resume == code_ref(at)) {
                    // The referee's body and shadow are his r13 and r26.
                    if (std::string(at).rfind("tipoff_referee", 0) == 0)
                        for (Addr o : {pr.saved_r13, pr.saved_r26})
                            if (o) {
                                R[0] = o;
                                obj_delete();
                            }
                    R[0] = rec;
                    proc_kill();
                }
                rec = next;
            }
        for (int p = 0; p < 4; ++p)
            if (player_procs[p]) player(p).hold = 0;
        R[28] = r28;
    }

    void png(const std::string& name) { EXPECT_TRUE(h.write_png(std::string(SKYBRAWL_FRAME_DIR "/") + name + ".png")); }
};
