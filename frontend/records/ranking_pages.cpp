// The page printers of the record tables: the page of the current ranking
// order. Entered through the process stack (none sleeps); the eight-row
// lists print below the screen and start a process per row that raises it
// into place.
#include "content/table_image.h"
#include "frontend/records/record_objects.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_tables.h"
#include "frontend/records/record_text.h"
#include "frontend/records/team_world_records.h"
#include "frontend/select/select_objects.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "text/text.h"

namespace {

const TableName list_style("RankingListStyle");
const TableName row_palettes("RankingRowPaletteList");
const TableName champion_style("RankingChampionStyle");
const TableName champion_palettes("ChampionRowPaletteList");
const TableName top_name_style("RankingTopNameStyle");
const TableName ranking_heading_style("RankingHeadingStyle");
const TableName ranking_heading_text("RankingHeadingText");
const TableName world_label_style("WorldRecordLabelStyle");
const TableName world_labels("WorldRecordLabelList");
const TableName world_holder_styles("WorldRecordHolderStyles");

// Row n's process is handed 50 + 24 x (n - 1) as its place, so row 1 belongs at y 50 and row 8 at
// 218.
constexpr s32 ROWS_BELOW_SCREEN = 260;
constexpr s32 FIRST_ROW_Y = 50, ROW_STEP = 24;

void print_number_at(s32 x, s32 value, u32 maximum, Justify j) {
    text_state.x_origin = x;
    compose("");
    append_number(value, maximum);
    print_composed(j);
}

// From 1000 per mille up the text starts at x_whole instead of x_fraction; in the list rows that
// is 309 instead of 318.
void print_percentage_at(s32 x_fraction, s32 x_whole, s32 per_mille) {
    text_state.x_origin = per_mille >= 1000 ? x_whole : x_fraction;
    compose("");
    append_percentage(per_mille);
    print_composed(Justify::left);
}

// Tables 3, 4 and 7: the winning percentage at the right of the row.
void print_row_percentage(const RecordSummary& s) {
    text_state.x_origin = 318;
    // Zero is printed as a fixed string and returns early, so only nonzero values go on to
    // append_percentage.
    if (s.percentage == 0) {
        compose(".000");
        print_composed(Justify::left);
        return;
    }
    print_percentage_at(318, 309, s.percentage);
}

// One list page: place n of the index on row n, each row a glyph ID of its
// own, printed below the screen and raised into place.
template <class Values>
void print_list(Values values) {
    load_style(list_style.addr());
    // Set once for all eight rows: a values callback that changed cursor_y would shift the rows
    // after it.
    text_state.cursor_y = ROWS_BELOW_SCREEN;
    // Holds the full count before the first row process is started, and has to match the number of
    // spawns in the loop.
    record_rows_moving = 8;
    for (u32 row = 1; row <= 8; ++row) {
        // The same ID goes to the row's process below, which is how it can tell its own glyphs
        // from those of the other seven rows.
        text_state.glyph_id = TEXT_GLYPH_ID + row;
        // Places count from 1 but the palette list from 0, so row 1 takes entry 0.
        text_state.palette = mem_u32(table_record(row_palettes.name(), row - 1));
        print_number_at(84, static_cast<s32>(row), 8, Justify::centre);
        text_state.x_origin = 61;
        compose("#");
        print_composed(Justify::left);
        const RecordSummary& s = summary_at_place(row);
        // Has to come before the name is appended: the name is read from record_work, which this
        // load fills, not from the summary.
        const PlayerRecord& r = record_load_slot(s.slot);
        text_state.x_origin = 160;
        compose("");
        append_name(record_work + offsetof(PlayerRecord, name));
        print_composed(Justify::centre);
        values(s, r);
        // r13 and r15 are handed on as they stand, followed by the row's glyph ID and final y; row
        // 3 gets 50 + 24 x 2 = 98.
        spawn_process(0, "record_row_rise_process"_stretch, R[13], R[15], text_state.glyph_id,
                      static_cast<u32>(FIRST_ROW_Y + ROW_STEP * static_cast<s32>(row - 1)));
    }
}

}  // namespace

// r11 = a value x 100, printed left-aligned at the current x origin.
void print_average() {
    const s32 v = static_cast<s32>(R[11]);
    // append_average adds to the composed string, so whatever an earlier print left there has to
    // go first.
    text_clear_buffers();
    append_average(v);
    print_composed(Justify::left);
}

STRETCH(ranking_page_winners) {
    print_list([](const RecordSummary& s, const PlayerRecord& r) {
        // Wins end at 253 and losses start at 270, so both grow away from the dash at 255 and the
        // dashes line up down the page.
        print_number_at(253, s.wins, 9999, Justify::right);
        text_state.x_origin = 255;
        compose("-");
        print_composed(Justify::left);
        // Losses come from the loaded record; the wins and the percentage are the summary's.
        print_number_at(270, r.losses, 9999, Justify::left);
        print_row_percentage(s);
    });
    return proc_return();
}

STRETCH(ranking_page_scored) {
    print_list([](const RecordSummary& s, const PlayerRecord&) {
        text_state.x_origin = 270;
        // The summary holds the average x 100 already (10250 for 102.50), so it goes to
        // print_average through r11 unscaled.
        R[11] = s.scored_average;
        print_average();
    });
    return proc_return();
}

STRETCH(ranking_page_allowed) {
    print_list([](const RecordSummary& s, const PlayerRecord&) {
        text_state.x_origin = 270;
        R[11] = s.allowed_average;
        print_average();
    });
    return proc_return();
}

STRETCH(ranking_page_experience) {
    print_list([](const RecordSummary& s, const PlayerRecord&) {
        print_number_at(255, s.games, 9999, Justify::centre);
        print_row_percentage(s);
    });
    return proc_return();
}

STRETCH(ranking_page_streak) {
    print_list([](const RecordSummary& s, const PlayerRecord&) {
        text_state.x_origin = 292;
        // Number and word are composed as one string, so that centring at 292 applies to the two
        // together.
        compose("");
        append_number(s.win_streak, 9999);
        append("  WINS");
        print_composed(Justify::centre);
    });
    return proc_return();
}

// The top three by teams beaten: a name only once all 29 are beaten.
STRETCH(ranking_page_champions) {
    // Shows places 1 to 3 of the order rank_index has at this moment and does not sort, so the
    // order by teams beaten has to be made beforehand.
    load_style(champion_style.addr());
    for (u32 row = 1; row <= 3; ++row) {
        text_state.palette = mem_u32(table_record(champion_palettes.name(), row - 1));
        // The three places stand at y 50, 120 and 190.
        text_at(209, 50 + 70 * static_cast<s32>(row - 1));
        const RecordSummary& s = summary_at_place(row);
        // Tested for each place, since the order alone does not promise a full set: with 29 and 27
        // teams beaten in the first two places, only the first shows a name.
        if (s.teams_beaten >= TEAM_COUNT) {
            // Called only to fill record_work for the name below; the returned reference is not
            // needed.
            record_load_slot(s.slot);
            compose("");
            append_name(record_work + offsetof(PlayerRecord, name));
        } else {
            compose(".   .   .   .   .   .");
        }
        print_composed(Justify::centre);
    }
    return proc_return();
}

STRETCH(ranking_page_world_records) {
    load_style(world_label_style.addr());
    for (u32 i = 0; i < WORLD_RECORD_COUNT; ++i) {
        text_at(200, 58 + 40 * static_cast<s32>(i));
        print_text(table_record(world_labels.name(), i), Justify::centre);
    }
    // Has to run before the loop below, which reads its entries from world_work.
    world_records_load();
    // Printed in the order of the labels: streak, points, assists, rebounds.
    const u32 entry_of_row[4] = {0, 1, 3, 2};
    for (u32 row = 0; row < 4; ++row) {
        const u32 e = entry_of_row[row];
        // The style follows the row on screen while the data follows e: row 2 takes style 2 but
        // entry 3.
        load_style(table_record(world_holder_styles.name(), row));
        const Addr entry = world_work + e * static_cast<u32>(sizeof(WorldRecordEntry));
        text_state.x_origin = 200;
        compose("");
        append_name(entry + offsetof(WorldRecordEntry, name));
        print_composed(Justify::centre);
        // Entry 0, the streak, may show up to 9999; the other three are limited to 999.
        print_number_at(300, mem_cref<WorldRecordEntry>(entry).value, e == 0 ? 9999 : 999, Justify::centre);
    }
    return proc_return();
}

STRETCH(ranking_page_best_overall) {
    const RecordSummary& s = summary_at_place(1);
    const PlayerRecord& r = record_load_slot(s.slot);
    load_style(top_name_style.addr());
    compose("");
    append_name(record_work + offsetof(PlayerRecord, name));
    print_composed(Justify::centre);
    // Copied out here, so the number printed further down does not depend on the record staying
    // loaded through the calls between.
    const s32 losses = r.losses;

    load_style(ranking_heading_style.addr());
    // Set after load_style, so that the load cannot replace it.
    text_state.line_step = 11;
    print_text(ranking_heading_text.addr(), Justify::centre);

    text_state.palette = palette_entry(VALUE_PALETTE);
    // The first row of values: from here only x moves, through 75, 150, 213, 271 and 346, until
    // cursor_y goes to 220 for the second row.
    text_state.cursor_y = 166;
    text_state.x_origin = 75;
    compose("");
    append_number(s.wins, 9999);
    append("/");
    append_number(losses, 9999);
    print_composed(Justify::centre);
    print_number_at(150, s.win_streak, 9999, Justify::centre);
    text_state.x_origin = 213;
    compose("");
    append_percentage(s.percentage);
    print_composed(Justify::centre);
    // r0 takes the average in and brings the rank back, so it has to be loaded anew before each of
    // the two rank calls.
    R[0] = s.allowed_average;
    rank_compute_defensive();
    print_number_at(271, static_cast<s32>(R[0]), PLAYER_RECORD_SLOTS, Justify::centre);
    R[0] = s.scored_average;
    rank_compute_offensive();
    print_number_at(346, static_cast<s32>(R[0]), PLAYER_RECORD_SLOTS, Justify::centre);

    text_state.cursor_y = 220;
    text_state.x_origin = 70;
    // Scored comes before allowed here, the reverse of the two ranks in the row above.
    R[11] = s.scored_average;
    print_average();
    text_state.x_origin = 150;
    R[11] = s.allowed_average;
    print_average();
    print_number_at(256, s.teams_beaten, TEAM_COUNT, Justify::centre);
    print_number_at(341, s.games, 9999, Justify::centre);
    return proc_return();
}
