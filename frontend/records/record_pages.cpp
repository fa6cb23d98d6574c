/*
 * Prints a player's record as text: three statistics pages in turn, a list of teams beaten or
 * still to beat, and a single card. The statistics pages are a sleeping subroutine:
 * record_stats_pages prints the first page or a no-games message, record_stats_wait waits for a
 * button or the end of its count, and record_stats_turn deletes the texts by ID, then prints the
 * next page or returns. Pages and team list find their column and text ID in the process data
 * behind r28, while the card goes by the player number in r25. Printing shares text_state, so
 * loading a style means setting glyph ID and x again.
 */
#include "frontend/records/record_pages.h"

#include <algorithm>

#include "content/table_image.h"
#include "frontend/create/create_state.h"
#include "frontend/records/record_objects.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/records/team_world_records.h"
#include "frontend/select/select_objects.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "shell/sound_calls.h"
#include "text/text.h"

namespace {

const TableName page_style("RecordPageStyle");
const TableName team_name_style("RecordTeamNameStyle");
const TableName held_texts("HeldCountTextList");
const TableName card_columns("RecordCardColumnList");
const TableName card_name_style("RecordCardNameStyle");
const TableName card_text_style("RecordCardTextStyle");
const TableName page_sound("RecordPageSound");

// The word pictures of font 3 the pages show as labels.
constexpr const char* NO_GAMES_YET = "\x94";
constexpr const char* RANK = "\x8D";
constexpr const char* WIN_LOSS = "\x8E";
constexpr const char* WIN_PERCENT = "\x95";
constexpr const char* DEFENSIVE_RANK = "\x86";
constexpr const char* OFFENSIVE_RANK = "\x8B";
constexpr const char* WIN_STREAK = "\x84";
constexpr const char* SCORED_PER_GAME = "\x81";
constexpr const char* ALLOWED_PER_GAME = "\x82";
constexpr const char* TOTAL_POINTS = "\x83";
constexpr const char* WORLD_RECORDS = "\x91";
constexpr const char* NEXT_OPPONENT = "\x8A";
constexpr const char* TEAMS_BEATEN = "\x85";
constexpr const char* BEAT_ALL_29 = "\x8C";
constexpr const char* TO_BE_CHAMPION = "\x89";
constexpr const char* BEATEN_TEAMS_HEADING = "\x92";
constexpr const char* TEAMS_TO_BEAT_HEADING = "\x87";
// The 29 teams take codes 0x90 to 0xAC, some of which are labels in font 3 (0x91 is
// WORLD_RECORDS), so team_name_style has to be loaded before a team is printed.
constexpr u8 TEAM_NAME_CODE = 0x90;  // font 10: team t's name picture at 0x90 + t

constexpr u32 LABEL_PALETTE = 666;
// Counts for r15, one per pass of record_stats_wait. The 15 ticks slept before the first pass come
// on top, so an untouched page stays 15 + 424 = 439 ticks.
constexpr u32 PAGE_WAIT_TICKS = 424, NO_GAMES_WAIT_TICKS = 159;

struct Column {
    u32 text_id;
    s32 centre_x;
    u32 player;
    Addr record;
};
// Reads the words behind the process header at r28, so it works only in a process that has this
// column data.
Column column() {
    const Addr d = R[28] + PROCESS_HEADER_SIZE;
    return {mem_u32(d + COLUMN_TEXT_ID), mem_s32(d + COLUMN_CENTRE_X), mem_u32(d + COLUMN_PLAYER),
            mem_u32(d + COLUMN_RECORD)};
}
// Refers to the record in memory and not to a copy, so each page shows the values of the moment it
// is printed.
const PlayerRecord& record_of(const Column& c) { return mem_cref<PlayerRecord>(c.record); }

// Lines printed down a column, each some pixels below the last.
struct Lines {
    // The y of the last line; each step is added before printing, so from 28 the steps 0, 20 and
    // 18 give lines at 28, 48 and 66.
    s32 y;
    void next(s32 dy, u32 pal) {
        y += dy;
        text_state.cursor_y = y;
        text_state.palette = palette_entry(pal);
    }
    void text(s32 dy, u32 pal, const char* s) {
        next(dy, pal);
        compose(s);
        print_composed(Justify::centre);
    }
    // The composed string buffer.
    void composed(s32 dy, u32 pal) {
        // Moves the cursor and sets the palette without composing, so the string the caller built
        // just before is still there to print.
        next(dy, pal);
        print_composed(Justify::centre);
    }
};

// "NONE", or "3 WINS" ("1 WIN").
void compose_streak(s32 streak) {
    if (streak <= 0) {
        compose("NONE");
        return;
    }
    compose("");
    append_number(streak, 99);
    append(streak == 1 ? " WIN" : " WINS");
}

// An average on the statistics pages: "00.00" for none.
void compose_page_average(s32 points, s32 games) {
    // Widened before the multiplication, which would overflow 32 bits above 21474836 points. The
    // division drops the remainder: 305 points in 3 games give 10166, or 101.66. No games gives 0
    // and avoids dividing by zero.
    const s32 v = games > 0 ? static_cast<s32>(s64{points} * 100 / games) : 0;
    compose("");
    if (v == 0) append("00.00");
    else append_average(v);
}

// The team picture of the next computer opponent, in font 10.
void compose_next_opponent(u32 mask) {
    // Stays 0 when every team is beaten, as the search is then skipped. Otherwise r1 takes the
    // mask in and r2 brings the team back.
    u32 team = 0;
    if ((mask & ALL_TEAMS_BEATEN) != ALL_TEAMS_BEATEN) {
        R[1] = mask & ALL_TEAMS_BEATEN;
        call_routine("first_unbeaten_team"_routine);
        team = R[2];
    }
    const char name[2] = {static_cast<char>(TEAM_NAME_CODE + team), 0};
    compose(name);
}

void play_page_sound() {
    R[0] = mem_u32(page_sound.addr());
    snd_call();
}

// The ranks of a record that ranks; "N/A" for one that does not.
void compose_rank(const PlayerRecord& r, bool defensive) {
    const Addr slot = record_find_slot(addr_of(r));
    const RecordSummary* s = nullptr;
    // Summary and record share a slot number: the byte offset into record_block divided by the
    // record size gives it, and the summary size scales it again. The division has to come first.
    if (slot) s = &mem_cref<RecordSummary>(record_summaries + (slot - record_block) / sizeof(PlayerRecord) * sizeof(RecordSummary));
    // The stored summary's games decide, not those of r; a record that has no slot is not ranked
    // at all.
    if (!s || s->games < RANKED_GAMES) {
        compose("N/A");
        return;
    }
    R[0] = defensive ? s->allowed_average : s->scored_average;
    if (defensive) rank_compute_defensive();
    else rank_compute_offensive();
    compose("");
    append_number(static_cast<s32>(R[0]), PLAYER_RECORD_SLOTS);
}

void print_page(u32 page) {
    record_page_setup();
    const Column c = column();
    const PlayerRecord& r = record_of(c);
    // Every later line is a step from this one, so the whole page moves by 60: page 1 ends at 222
    // in the create phase and at 162 elsewhere.
    Lines l{game_phase == CREATE_PHASE ? 88 : 28};
    if (page == 1) {
        l.text(0, LABEL_PALETTE, RANK);
        compose("");
        append_number(r.rank_position, 999);
        l.composed(20, VALUE_PALETTE);
        l.text(18, LABEL_PALETTE, WIN_LOSS);
        compose("");
        append_number(r.wins, 999);
        append(" - ");
        append_number(r.losses, 999);
        l.composed(10, VALUE_PALETTE);
        compose(WIN_PERCENT);
        append("  ");
        // No losses means 1000 outright; a record without games does not get here, as
        // record_stats_pages shows it the message instead.
        append_percentage(r.losses != 0 ? win_per_mille(r.wins, r.games) : 1000);
        l.composed(10, VALUE_PALETTE);
        l.text(18, LABEL_PALETTE, DEFENSIVE_RANK);
        compose_rank(r, true);
        l.composed(20, VALUE_PALETTE);
        l.text(18, LABEL_PALETTE, OFFENSIVE_RANK);
        compose_rank(r, false);
        l.composed(20, VALUE_PALETTE);
    } else if (page == 2) {
        l.text(0, LABEL_PALETTE, WIN_STREAK);
        compose_streak(r.win_streak);
        l.composed(20, VALUE_PALETTE);
        l.text(18, LABEL_PALETTE, SCORED_PER_GAME);
        compose_page_average(r.points_scored, r.games);
        l.composed(20, VALUE_PALETTE);
        l.text(18, LABEL_PALETTE, ALLOWED_PER_GAME);
        compose_page_average(r.points_allowed, r.games);
        l.composed(20, VALUE_PALETTE);
        l.text(18, LABEL_PALETTE, TOTAL_POINTS);
        if (r.total_points <= 0) {
            compose("NONE");
        } else {
            // Walks eight consecutive s32 fields starting at height_class, so the sum depends on
            // their layout in PlayerRecord. Ratings adding up to 50 out of 60 points print as
            // 10/60.
            const s32* ratings = &r.height_class;
            s32 spent = 0;
            for (int i = 0; i < 8; ++i) spent += ratings[i];
            compose("");
            append_number(r.total_points - spent, 99);
            append("/");
            append_number(r.total_points, 99);
        }
        l.composed(20, VALUE_PALETTE);
    } else {
        l.text(0, LABEL_PALETTE, WORLD_RECORDS);
        // r2 takes the record's address in and r29 brings the count back.
        R[2] = c.record;
        world_records_count_held();
        l.next(20, VALUE_PALETTE);
        // The count picks the text, and the limit keeps the index from going past entry
        // WORLD_RECORD_COUNT.
        print_text(table_record(held_texts.name(), std::min<u32>(R[29], WORLD_RECORD_COUNT)), Justify::centre);
        l.text(18, LABEL_PALETTE, NEXT_OPPONENT);
        // The team picture needs its own font, and glyph ID and x are set again after the load;
        // record_page_setup then brings the label font back. The line position in l is unaffected.
        load_style(team_name_style.addr());
        text_state.glyph_id = c.text_id;
        text_state.x_origin = c.centre_x;
        compose_next_opponent(r.defeated_teams);
        l.composed(20, VALUE_PALETTE);
        record_page_setup();
        compose(TEAMS_BEATEN);
        if (r.teams_beaten >= static_cast<s32>(TEAM_COUNT)) {
            append("  ALL");
        } else {
            append(" ");
            append_number(r.teams_beaten, 99);
        }
        l.composed(18, LABEL_PALETTE);
        l.text(10, VALUE_PALETTE, BEAT_ALL_29);
        l.text(11, VALUE_PALETTE, TO_BE_CHAMPION);
    }
}

bool column_button() {
    // r0 takes the player in and holds his buttons after either input call.
    R[0] = column().player;
    // The last page waits for a held button, the others for a new press.
    if (R[25] == 3) input_held_buttons();
    else input_pressed_buttons();
    return R[0] != 0;
}

// The caller's r15, r25 and r26 wait on the process stack; r25 is the page
// on screen (0: the no-games message), r15 counts the wait.
Flow stats_pages_return() {
    // Popped in the reverse of the order record_stats_pages pushed them. Both ways out of
    // record_stats_turn come through here, which keeps the process stack balanced.
    R[26] = ps_pop();
    R[25] = ps_pop();
    R[15] = ps_pop();
    return proc_return();
}

}  // namespace

// Declared ahead because the wait and the turn each continue in the other.
Flow record_stats_wait();

STRETCH(record_stats_turn) {
    // Done before the page number is looked at, so the last page and the no-games message are
    // cleared too.
    delete_objects_with_id(column().text_id);
    if (R[25] == 0) return stats_pages_return();
    play_page_sound();
    // Tested after the sound, so leaving page 3 is heard, while the no-games message goes
    // silently.
    if (R[25] == 3) return stats_pages_return();
    ++R[25];
    call_routine("show_entry_label"_routine);
    print_page(R[25]);
    R[15] = PAGE_WAIT_TICKS;
    // No button is read during these 15 ticks, so a page stays up at least that long.
    return proc_sleep(15, record_stats_wait);
}

STRETCH(record_stats_wait) {
    // Tested before it is lowered, so 424 gives 424 sleeps of one tick. At 0 it wraps, which does
    // no harm: the turn either reloads r15 or pops the caller's value.
    if (column_button() || R[15]-- == 0) return jump(record_stats_turn);
    return proc_sleep(1, record_stats_wait);
}

STRETCH(record_stats_pages) {
    ps_push(R[15]);
    ps_push(R[25]);
    ps_push(R[26]);
    const PlayerRecord& r = record_of(column());
    if (r.wins + r.losses == 0) {
        record_page_setup();
        text_state.cursor_y = 88;
        compose(NO_GAMES_YET);
        print_composed(Justify::centre);
        // Page 0 makes record_stats_turn return after this one message, and makes the wait take a
        // new press.
        R[25] = 0;
        R[15] = NO_GAMES_WAIT_TICKS;
    } else {
        R[25] = 1;
        print_page(1);
        R[15] = PAGE_WAIT_TICKS;
    }
    return proc_sleep(15, record_stats_wait);
}

// Has to be called again after another style was loaded, to bring back the page's font along with
// the column's ID and centre.
void record_page_setup() {
    const Column c = column();
    load_style(page_style.addr());
    text_state.glyph_id = c.text_id;
    text_state.x_origin = c.centre_x;
}

void record_print_team_list() {
    const s32 beaten = static_cast<s32>(R[0]);
    const u32 mask = mem_cref<PlayerRecord>(R[1]).defeated_teams;
    const Column c = column();
    // Picks the shorter list: 14 beaten lists those 14, 15 beaten lists the 14 left. With r0
    // matching the mask, no more than 14 rows are printed.
    const bool list_beaten = beaten < 15;
    record_page_setup();
    text_state.word_space = 3;
    text_state.x_origin = c.centre_x + 1;
    Lines l{10};
    l.text(0, LABEL_PALETTE, list_beaten ? BEATEN_TEAMS_HEADING : TEAMS_TO_BEAT_HEADING);
    l.text(9, LABEL_PALETTE, TEAMS_BEATEN);
    load_style(team_name_style.addr());
    text_state.glyph_id = c.text_id;
    text_state.x_origin = c.centre_x + 1;
    // The first team adds its step of 10 and lands on y 33; a fourteenth would stand at 163.
    l.y = 33 - 10;
    for (u32 t = 0; t < TEAM_COUNT; ++t) {
        // Bit t is set for a beaten team, so the one comparison keeps the set bits for the beaten
        // list and the clear bits for the other.
        if (((mask >> t) & 1) != list_beaten) continue;
        const char name[2] = {static_cast<char>(TEAM_NAME_CODE + t), 0};
        l.text(10, VALUE_PALETTE, name);
    }
}

void record_card_print() {
    const u32 p = R[25];
    const PlayerRecord& r = mem_cref<PlayerRecord>(in_game_record(p));
    // Prints nothing for a player who took no part or whose record has no name.
    if (!(took_part_mask & (1u << p)) || !record_has_name(r)) return;
    const Addr columns = table_record(card_columns.name(), p);
    // Each player's entry is two 16-bit values: the centre of the text lines, then that of the
    // name.
    const s32 text_x = mem_s16(columns), name_x = mem_s16(columns + 2);

    load_style(card_name_style.addr());
    text_state.x_origin = name_x;
    compose("");
    append_name(in_game_record(p) + offsetof(PlayerRecord, name));
    print_composed(Justify::centre);

    call_routine("show_stats_label"_routine);  // r25 = the player

    load_style(card_text_style.addr());
    text_state.x_origin = text_x;
    Lines l{25};
    compose("RANK: #");
    append_number(r.rank_position, 999);
    // Places up to 10 are set in the value palette; place 11 already looks like a label.
    l.composed(0, r.rank_position <= 10 ? VALUE_PALETTE : LABEL_PALETTE);
    l.text(15, LABEL_PALETTE, "RECORD");
    compose("");
    append_number(r.wins, 999);
    append("(W) - ");
    append_number(r.losses, 999);
    append("(L)");
    l.composed(11, VALUE_PALETTE);
    compose("PCT: ");
    append_percentage(r.losses != 0 ? win_per_mille(r.wins, r.wins + r.losses) : 1000);
    l.composed(11, VALUE_PALETTE);
    l.text(16, LABEL_PALETTE, "STREAK");
    compose_streak(r.win_streak);
    l.composed(10, VALUE_PALETTE);
    compose("DEFEATED ");
    if (r.teams_beaten >= static_cast<s32>(TEAM_COUNT)) append(" 29");
    else append_number(r.teams_beaten, 99);
    l.composed(18, LABEL_PALETTE);
    l.text(10, VALUE_PALETTE, "OF THE 29");
    l.text(10, VALUE_PALETTE, "ZBL TEAMS");
    // With all teams beaten the card ends here, as compose_next_opponent would show team 0 for a
    // full mask.
    if (r.teams_beaten == static_cast<s32>(TEAM_COUNT)) return;
    l.text(18, LABEL_PALETTE, "next cpu");
    l.text(10, LABEL_PALETTE, "opponent");
    load_style(team_name_style.addr());
    // Set again after the style change, so that the picture stays centred under the text lines.
    text_state.x_origin = text_x;
    compose_next_opponent(r.defeated_teams);
    l.composed(10, VALUE_PALETTE);
}
