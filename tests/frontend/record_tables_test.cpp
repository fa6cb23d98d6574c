// The attract sequence's record tables on the real program: nine pages of
// the records in their orders, rows rising into place and flying out, a
// held button ending the sequence; frames written for a person to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/records/record_store.h"
#include "frontend/records/record_tables.h"
#include "frontend/records/team_world_records.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/input.h"
#include "tests/harness/harness.h"
#include "text/text.h"

namespace {

s32& tables_done = game_var<s32>("test_tables_done");

STRETCH(test_record_tables_done) {
    tables_done = 1;
    return proc_kill_self();
}
STRETCH(test_record_tables_entry) { return call(attract_record_tables, test_record_tables_done); }

struct RecordTables : ::testing::Test {
    Harness h;

    void SetUp() override {
        tables_done = 0;
        // A league of players beside the default records: a grand
        // champion, a long streak, a heavy scorer, a tight defender.
        struct P {
            const char* name;
            s32 games, wins, streak, scored, allowed;
            u32 beaten;
        } league[] = {
            {"ACEMAN", 60, 52, 17, 3300, 2100, ALL_TEAMS_BEATEN},
            {"BLITZ", 45, 30, 9, 2500, 2000, 0x0FF0FF},
            {"CRUSH", 22, 14, 2, 1600, 900, 0x3F},
            {"DAZZLE", 12, 9, 9, 700, 500, 0x1F},
            {"ECHO!", 7, 2, 0, 300, 400, 0x3},
            {"FLASH", 30, 21, 4, 2100, 1300, 0xFFF},
            {"GOOSE", 4, 4, 4, 200, 100, 0xF},  // too few games to rank
        };
        u32 n = 8;
        for (const P& p : league) {
            PlayerRecord& r = mem_ref<PlayerRecord>(record_work);
            r = PlayerRecord{};
            for (std::size_t i = 0; p.name[i] && i < 6; ++i)
                r.name[i] = p.name[i] == '!' ? 27 : static_cast<u8>(p.name[i] - 'A' + 1);
            r.pin[0] = r.pin[1] = r.pin[2] = r.pin[3] = static_cast<u8>(n % 10 + 1);
            r.games = p.games;
            r.wins = p.wins;
            r.win_streak = p.streak;
            r.points_scored = p.scored;
            r.points_allowed = p.allowed;
            r.defeated_teams = p.beaten;
            r.activity = 100;
            R[9] = record_work;
            R[25] = slot_addr(n++);
            record_store();
        }
        // ACEMAN holds the points record.
        WorldRecordTable& w = mem_ref<WorldRecordTable>(world_records_addr());
        std::memcpy(w.entries[1].name, mem_read_span(slot_addr(8) + 16, 10), 10);
        w.entries[1].value = 44;

        R[28] = process_list_head();
        ASSERT_NE(proc_spawn(0, test_record_tables_entry), 0u);
    }

    // Runs until the sequence shows table t (or the budget ends).
    bool run_to_table(s32 t, int budget = 3000) {
        for (int i = 0; i < budget && record_table_index != t; ++i) h.run_ticks(1);
        return record_table_index == t;
    }
    // Anchor line (y) of the first glyph of a row.
    static int row_y(u32 id) {
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            if ((r.id & 0xFFFF) == id) return fx_int(r.y) + mem_cref<ImageHeaderNoPalette>(r.image).anchor_y;
        }
        return -1;
    }
    static int glyphs(u32 id) {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) n += (obj_record(o).id & 0xFFFF) == id;
        return n;
    }
};

TEST_F(RecordTables, NineTablesShowRiseAndLeave) {
    for (s32 t = 0; t < 9; ++t) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(run_to_table(t));
        h.run_ticks(40);
        EXPECT_TRUE(h.write_png(std::string(SKYBRAWL_FRAME_DIR) + "/record_table_" + std::to_string(t) + ".png"));
        EXPECT_GT(glyphs(TEXT_GLYPH_ID), 10);  // title and subtitle at least
        if (t >= 3) {
            // Every row risen into place, 24 pixels apart.
            EXPECT_EQ(record_rows_moving, 0);
            for (u32 row = 1; row <= 8; ++row) EXPECT_EQ(row_y(TEXT_GLYPH_ID + row), 50 + 24 * int(row - 1)) << row;
        }
    }
    for (int i = 0; i < 1000 && !tables_done; ++i) h.run_ticks(1);
    EXPECT_EQ(tables_done, 1);
    // The last list has flown out to the right.
    for (Addr o = object_list; o; o = obj_record(o).link) {
        const ObjectRecord& r = obj_record(o);
        const u32 id = r.id & 0xFFFF;
        if (id > TEXT_GLYPH_ID && id <= TEXT_GLYPH_ID + 8) {
            EXPECT_GE(fx_int(r.x), 460);
        }
    }
}

TEST_F(RecordTables, AHeldButtonEndsTheSequence) {
    ASSERT_TRUE(run_to_table(4));
    h.run_ticks(80);
    h.hold_switches(0, SW_SHOOT);
    h.run_ticks(3);
    EXPECT_EQ(tables_done, 1);
    EXPECT_EQ(record_table_index, 4);
}

}  // namespace
