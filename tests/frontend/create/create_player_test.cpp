// Player creation through the harness: from the option menu through every
// step to the saved record, the next game's player built from it, and a
// time-out that stores nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/roster_records.h"
#include "frontend/create/create_state.h"
#include "frontend/records/player_record.h"
#include "frontend/records/record_store.h"
#include "runtime/image_records.h"
#include "runtime/registers.h"
#include "game/players/player_process.h"
#include "tests/frontend/contrast.h"
#include "tests/frontend/create/create_script.h"
#include "tests/frontend/printed_text.h"
#include "text/text.h"

namespace {

constexpr int kSavedLineY = 90;  // the closing page's "record saved." line

TEST_F(CreatePlayer, APersonCreatesAPlayerThroughEveryStepAndPlaysWithHim) {
    enter_create_player();
    png("create_entry");
    type_name_and_pin("ZED", "1234");
    const u8 name[6] = {26, 5, 4, 0, 0, 0}, pin[4] = {2, 3, 4, 5};
    EXPECT_EQ(0, std::memcmp(player_record(0).name, name, 6));
    EXPECT_EQ(0, std::memcmp(player_record(0).pin, pin, 4));
    ASSERT_NE(create_record_slot, 0u);  // not found: a new record's slot
    EXPECT_EQ(create_height_class, 6);
    EXPECT_EQ(create_total_points, 40);
    h.run_ticks(30);
    png("create_lookup");
    h.run_ticks(60);
    press(0, SW_PASS);
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300));
    png("create_menu");

    // Head: two to the right, the stored head is the middle one.
    choose_step(1);
    press(0, SW_RIGHT);
    press(0, SW_RIGHT);
    EXPECT_EQ(create_head_top, 2);
    png("create_head");
    leave_step();

    // Uniform: one down, the away set.
    choose_step(2);
    press(0, SW_DOWN);
    press(0, SW_LEFT);
    EXPECT_EQ(create_uniform_top, 1);
    EXPECT_EQ(create_uniform_away, 1);
    png("create_uniform");
    leave_step();

    // Attributes: 6 of 40 left; taller, faster, then refused at 0 left.
    choose_step(3);
    press(0, SW_RIGHT);  // height 7
    press(0, SW_DOWN);
    press(0, SW_LEFT);   // weight 3
    press(0, SW_DOWN);
    for (int k = 0; k < 8; ++k) press(0, SW_RIGHT);  // speed up as far as the points go
    EXPECT_EQ(create_height_class, 7);
    EXPECT_EQ(create_weight_class, 3);
    EXPECT_EQ(create_ratings[0], 10);
    s32 sum = create_height_class + create_weight_class;
    for (s32 v : create_ratings) sum += v;
    EXPECT_EQ(sum, 40);
    png("create_attributes");
    leave_step();

    // Privileges: the big head, and a third privilege is refused.
    choose_step(4);
    press(0, SW_DOWN);
    press(0, SW_DOWN);
    press(0, SW_RIGHT);
    EXPECT_EQ(create_privileges, 4);
    const u32 big = table_record("ScaleTableList", 1);
    EXPECT_EQ(+obj_record(preview_head_object).scale_table, big);
    press(0, SW_UP);
    press(0, SW_RIGHT);
    press(0, SW_UP);
    press(0, SW_RIGHT);
    EXPECT_EQ(create_privileges, 4 | 2 | 0);  // row 1 checked, row 0 refused
    png("create_privileges");
    leave_step();

    // Nickname: three down.
    choose_step(5);
    for (int k = 0; k < 3; ++k) press(0, SW_DOWN);
    EXPECT_EQ(create_nickname_top, 3);
    png("create_nickname");
    leave_step();

    // Save and exit: up to the upper answer and take it.
    choose_step(7);
    png("create_exit_question");
    press(0, SW_UP);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 100));
    h.run_ticks(40);
    png("create_saved");

    const PlayerRecord& stored = mem_cref<PlayerRecord>(create_record_slot);
    EXPECT_EQ(+stored.created, 1);
    EXPECT_EQ(0, std::memcmp(stored.name, name, 6));
    EXPECT_EQ(0, std::memcmp(stored.pin, pin, 4));
    EXPECT_EQ(+stored.head_number, 4);
    EXPECT_EQ(+stored.uniform, 6u | UNIFORM_ALTERNATE);
    EXPECT_EQ(+stored.height_class, 7);
    EXPECT_EQ(+stored.weight_class, 3);
    EXPECT_EQ(+stored.speed_rating, 10);
    EXPECT_EQ(+stored.privileges, 6u);
    EXPECT_EQ(+stored.nickname, 8);
    EXPECT_EQ(+stored.total_points, 40);

    // The next game: his record attached, he plays with what he chose.
    ASSERT_TRUE(run_until([] { return game_phase != CREATE_PHASE; }, 2000));
    const PlayerRecord saved = stored;
    Harness::Match m;
    m.humans = 1;
    std::memcpy(&player_record(0), &saved, sizeof saved);
    h.start_match(m);
    ASSERT_TRUE(run_until([] { return players_ready == 1; }, 400));
    const PlayerRosterRecord& a = mem_cref<PlayerRosterRecord>(proc_data<PlayerProcess>(player_procs[0]).attributes);
    const Addr row = mem_u32(table_addr("HeightWeightScaleTable") + 4 * 7);
    EXPECT_EQ(+a.scale_table, mem_u32(row + 4 * 1));
    EXPECT_EQ(+a.head_list, mem_u32(table_addr("CreatedHeadTable") + 4 * 4));
    EXPECT_EQ(+a.head_palette, mem_u32(table_addr("CreatedHeadPaletteTable") + 4 * 4));
    const PlayerRosterRecord& u = mem_cref<PlayerRosterRecord>(mem_u32(table_addr("UniformChoiceTable") + 4 * 6));
    EXPECT_EQ(+a.uniform_b1, +u.uniform_b1);
    h.run_ticks(20);
    png("create_next_game");
}

// The screen's pictures have the sizes its places are laid out for: a
// taller bar or plate reaches into what stands under it.
TEST_F(CreatePlayer, ItsPicturesHaveTheSizesTheScreenIsLaidOutFor) {
    struct Sized {
        std::string what;
        Addr image;
        int w, h;
    };
    std::vector<Sized> pictures = {
        {"side piece", create_picture(CreatePicture::side_piece), 77, 208},
        {"14-row strip", create_picture(CreatePicture::strip14), 144, 14},
        {"panel bar", create_picture(CreatePicture::panel_bar), 144, 8},
        {"131x77 box", create_picture(CreatePicture::box131), 131, 77},
        {"12x14 piece", create_picture(CreatePicture::piece12), 12, 14},
        {"130x45 box", create_picture(CreatePicture::box130), 130, 45},
        {"144x47 box", create_picture(CreatePicture::box47), 144, 47},
        {"144x67 box", create_picture(CreatePicture::box67), 144, 67},
        {"17-row strip", create_picture(CreatePicture::strip17), 144, 17},
        {"list side strip", create_picture(CreatePicture::list_strip), 18, 140},
        {"list bar", create_picture(CreatePicture::list_bar), 125, 14},
        {"side arrow", create_picture(CreatePicture::arrow_side), 29, 12},
        {"down arrow", create_picture(CreatePicture::arrow_down), 13, 44},
        {"question box's upper half", create_picture(CreatePicture::question_upper), 129, 50},
        {"question box's lower half", create_picture(CreatePicture::question_lower), 129, 50},
        {"check mark", create_picture(CreatePicture::check_mark), 23, 22},
        {"summary frame", create_picture(CreatePicture::summary_frame), 36, 36},
        {"clock frame", create_picture(CreatePicture::clock_frame), 83, 16},
        {"cursor", create_picture(CreatePicture::cursor), 11, 18},
        {"clock colon", create_list_image("CreateDigitList", 10), 10, 18},
    };
    for (s32 k = 0; k < 10; ++k) pictures.push_back({"clock digit " + std::to_string(k), create_list_image("CreateDigitList", k), 18, 20});
    for (s32 k = 0; k < 16; ++k) pictures.push_back({"corner frame " + std::to_string(k), create_list_image("CreateCornerFrameList", k), 74, 95});
    for (s32 k = 0; k < 4; ++k) pictures.push_back({"panel quadrant " + std::to_string(k), create_list_image("CreatePanelQuadrantList", k), 73, 99});
    for (const Sized& p : pictures) {
        const ImageHeaderNoPalette& head = mem_cref<ImageHeaderNoPalette>(p.image);
        EXPECT_TRUE(head.width == p.w && head.height == p.h) << "the " << p.what << " is " << head.width << "x" << head.height << ", not " << p.w << "x" << p.h;
    }
}

// The question box shows the chosen answer by its blink alone: the chosen
// half swaps between its normal and highlight looks every 7th tick while
// the other keeps its normal look, also once the stick moves the choice,
// and on the box's own pictures the two looks stand plainly apart (3:1 in
// luminance).
TEST_F(CreatePlayer, TheQuestionBoxBlinksTheChosenAnswerPlainly) {
    create_new("ZED", "1234");
    choose_step(7);
    const struct Answer {
        const char* word;
        CreatePicture picture;
        u32 normal, highlight;  // PaletteTable entries
    } answers[2] = {{"YES", CreatePicture::question_upper, 476, 477}, {"NO", CreatePicture::question_lower, 474, 475}};
    const auto colours = [](u32 entry) { return table_record("PaletteTable", entry) + 2; };
    Addr objects[2] = {0, 0};
    for (Addr o = object_list; o; o = obj_record(o).link)
        for (int a = 0; a < 2; ++a)
            if (obj_record(o).image == create_picture(answers[a].picture)) objects[a] = o;
    ASSERT_TRUE(objects[0] && objects[1]);
    for (const int chosen : {1, 0}) {  // the lower answer first, then up to the upper one
        SCOPED_TRACE(answers[chosen].word);
        if (chosen == 0) press(0, SW_UP);
        const Answer& c = answers[chosen];
        std::vector<int> swaps;
        bool highlit_shown = false;
        for (int t = 1; t <= 28; ++t) {
            const u32 before = obj_record(objects[chosen]).palette;
            h.run_ticks(1);
            const u32 now = obj_record(objects[chosen]).palette;
            ASSERT_TRUE(now == colours(c.normal) || now == colours(c.highlight)) << "tick " << t;
            EXPECT_EQ(obj_record(objects[1 - chosen]).palette, colours(answers[1 - chosen].normal)) << "tick " << t;
            if (now != before) swaps.push_back(t);
            if (now == colours(c.highlight) && !highlit_shown) {
                png(std::string("create_question_") + c.word + "_chosen");
                highlit_shown = true;
            }
        }
        ASSERT_EQ(swaps.size(), 4u);
        for (size_t i = 1; i < swaps.size(); ++i) EXPECT_EQ(swaps[i] - swaps[i - 1], 7);
    }
    for (int a = 0; a < 2; ++a)
        EXPECT_GE(looks_contrast(obj_record(objects[a]), colours(answers[a].normal), colours(answers[a].highlight)), 3.0)
            << answers[a].word;
}

// Create player's letter grid is drawn in the colours players 1 and 2 see
// on the name entry screen, not in a palette of its own.
TEST_F(CreatePlayer, TheLetterGridShowsInTheFirstPlayersColours) {
    enter_create_player();
    const Addr first_players = mem_u32(table_addr("EntryGridPaletteList"));
    const u16 count = mem_u16(first_players);
    int cells = 0;
    for (Addr o = object_list; o; o = obj_record(o).link) {
        if ((obj_record(o).id & 0xFFFF) != 0x701) continue;
        ++cells;
        const Addr pal = obj_record(o).palette - 2;
        ASSERT_EQ(mem_u16(pal), count);
        for (u16 c = 1; c <= count; ++c) ASSERT_EQ(mem_u16(pal + 2 * c), mem_u16(first_players + 2 * c)) << "colour " << c;
    }
    EXPECT_EQ(cells, 30);
}

// The screen closes as the buy-in screen does: every strip drops straight
// down from above the screen onto its row, and the eight cover it.
TEST_F(CreatePlayer, TheScreenClosesWithStripsDroppingOntoTheirRows) {
    start_game(0);
    press(0, SW_LEFT);
    press(0, SW_SHOOT);
    h.run_ticks(5);
    press(0, SW_UP);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return game_phase == CREATE_PHASE; }, 300));
    const Addr states = mem_find_named("wipe_strip_states");
    auto strip = [&](int i) { return mem_u32(states + 8 * static_cast<u32>(i)); };
    int moving_ticks = 0, covered = 0;
    for (int t = 0; t < 80 && !(moving_ticks && covered == 8); ++t) {
        bool moving = false;
        covered = 0;
        for (int i = 0; i < 8; ++i) {
            ASSERT_NE(strip(i), 0u) << i;
            const ObjectRecord& o = obj_record(strip(i));
            const s32 row = -3 + 32 * i;
            ASSERT_EQ(fx_int(o.x), -6) << "strip " << i << " tick " << t;
            // It may pass its row by one tick's travel before it is put on it.
            ASSERT_LE(o.y, fx_make(row) + std::max(o.y_velocity, 0)) << "strip " << i << " tick " << t;
            moving = moving || o.y_velocity != 0;
            covered += o.y_velocity == 0 && fx_int(o.y) == row;
        }
        moving_ticks += moving;
        if (!(moving_ticks && covered == 8)) h.run_ticks(1);
    }
    EXPECT_GT(moving_ticks, 15);
    EXPECT_EQ(covered, 8) << "the strips never covered the screen";
}

TEST_F(CreatePlayer, ATimeOutBeforeTheFirstEntryStoresNothing) {
    const std::vector<u8> before = records_image();
    enter_create_player();
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 14000));
    EXPECT_EQ(countdown_minutes, 0);
    EXPECT_EQ(countdown_seconds, 0);
    EXPECT_EQ(create_record_slot, 0u);
    h.run_ticks(20);
    png("create_time_expired");
    EXPECT_EQ(records_image(), before);
}

TEST_F(CreatePlayer, ARenameThatTimesOutKeepsTheOldNameAndPin) {
    create_new("ZED", "1234");
    const std::string before = name_pin_of(player_record(0));
    start_rename();
    key('A' - 'A');
    key('B' - 'A');  // two letters of a new name, then the time runs out
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 14000));
    h.run_ticks(20);
    EXPECT_EQ(name_pin_of(player_record(0)), before);
    EXPECT_EQ(name_pin_of(mem_cref<PlayerRecord>(create_record_slot)), before);
}

TEST_F(CreatePlayer, ARenameToAnotherRecordsNameAndPinIsRefused) {
    PlayerRecord other{};
    const u8 name[6] = {1, 3, 5, 0, 0, 0}, pin[4] = {2, 3, 4, 5};  // ACE 1234
    std::memcpy(other.name, name, 6);
    std::memcpy(other.pin, pin, 4);
    other.games = 12;
    other.activity = 100;
    mem_ref<PlayerRecord>(record_work) = other;
    R[9] = record_work;
    R[25] = slot_addr(300);
    record_store();

    create_new("ZED", "1234");
    ASSERT_NE(create_record_slot, slot_addr(300));
    const std::string mine = name_pin_of(player_record(0));
    start_rename();
    type_name_and_pin("ACE", "1234");
    EXPECT_EQ(name_pin_of(player_record(0)), mine);
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300));
    png("create_rename_refused");

    // A name and PIN of his own is taken.
    start_rename();
    type_name_and_pin("ZOE", "1234");
    h.run_ticks(20);
    press(0, SW_PASS);  // past the notice
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 800));
    const u8 zoe[6] = {26, 15, 5, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(player_record(0).name, zoe, 6));

    choose_step(7);
    press(0, SW_UP);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 100));
    h.run_ticks(40);
    EXPECT_EQ(name_pin_of(mem_cref<PlayerRecord>(create_record_slot)), name_pin_of(player_record(0)));
    EXPECT_EQ(name_pin_of(mem_cref<PlayerRecord>(slot_addr(300))), std::string(reinterpret_cast<const char*>(name), 6) +
                                                                        std::string(reinterpret_cast<const char*>(pin), 4));
    EXPECT_EQ(printed_line(TEXT_GLYPH_ID, kSavedLineY, {3}), "RECORDSAVED.");
}

// The closing page says "record saved." only when a record was stored: an
// empty name stores nothing.
TEST_F(CreatePlayer, AnEmptyNameStoresNothingAndTheClosingPageSaysNothingSaved) {
    const std::vector<u8> before = records_image();
    create_new("", "1234");
    choose_step(7);
    press(0, SW_UP);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 100));
    h.run_ticks(40);
    png("create_closing_empty_name");
    EXPECT_EQ(printed_line(TEXT_GLYPH_ID, kSavedLineY, {3}), "");
    EXPECT_EQ(records_image(), before);
}

// The preview's body, head and ball and the summary panel share an ID. A
// pool that runs out at the preview's ball leaves the preview out without
// taking the summary with it: its bars stay on screen and follow the ratings.
TEST_F(CreatePlayer, APreviewLeftOutOnANearlyFullPoolKeepsTheSummaryPanel) {
    // The tick that takes the last PIN digit makes the summary and then the
    // preview; `left` free records (all with -1) are all it may take.
    std::vector<Addr> taken;
    const auto finish_entry = [&](int left) {
        enter_create_player();
        type_name_and_pin("ZED", "123");
        move_to(4);
        std::vector<Addr> pool;
        for (Addr o = object_free_list; o; o = obj_record(o).link) pool.push_back(o);
        if (left >= 0)
            for (std::size_t n = pool.size(); n > static_cast<std::size_t>(left); --n) {
                obj_alloc();
                taken.push_back(R[0]);
            }
        h.hold_switches(seat, SW_SHOOT);
        h.run_ticks(1);
        h.hold_switches(seat, 0);
        return pool;
    };
    // With the whole pool, the deepest free record the tick takes is the ball's.
    const std::vector<Addr> pool = finish_entry(-1);
    ASSERT_NE(preview_ball_object, 0u);
    const auto needed = std::find(pool.begin(), pool.end(), preview_ball_object) - pool.begin() + 1;
    h.restart();

    const u32 refused = objects_refused;
    finish_entry(static_cast<int>(needed) - 1);
    ASSERT_EQ(objects_refused, refused + 1) << "the ball alone left out";
    EXPECT_EQ(preview_body_object | preview_head_object | preview_ball_object, 0u);
    EXPECT_EQ(objects_with_id(CreateId::PREVIEW), 7) << "the summary frame and its six bars, no body or head";
    const Addr bars = mem_find_named("create_summary_bar_objects");
    const auto bars_show_ratings = [&] {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const Addr bar = mem_u32(bars + 4 * static_cast<u32>(i));
            bool listed = false;
            for (Addr o = object_list; o; o = obj_record(o).link) listed |= o == bar;
            ASSERT_TRUE(listed);
            EXPECT_EQ(obj_record(bar).id, CreateId::PREVIEW);
            EXPECT_EQ(obj_record(bar).image, create_list_image("CreateSummaryBarList", create_ratings[i]));
        }
    };
    bars_show_ratings();
    // The records come back; the screen goes on making pictures, and a
    // rating changed shows on its bar.
    for (const Addr o : taken) obj_free(o);
    h.run_ticks(90);
    press(seat, SW_PASS);
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300));
    choose_step(3);
    press(seat, SW_DOWN);
    press(seat, SW_DOWN);
    const s32 speed = create_ratings[0];
    press(seat, SW_RIGHT);
    EXPECT_EQ(create_ratings[0], speed + 1);
    bars_show_ratings();
}

}  // namespace
