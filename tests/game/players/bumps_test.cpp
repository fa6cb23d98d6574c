// Players running into each other and knocked over: the bump and the
// shove reaction driven directly on a harness match, positions, moves and
// velocities set by hand, the random generator on a fixed seed.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "game/moves/move_formats.h"
#include "game/players/bumps.h"
#include "game/players/placement.h"
#include "runtime/random.h"
#include "shell/input.h"
#include "tests/game/court_fixture.h"

namespace {

constexpr s32 STAND = 1, HOLD = 4, JUMP_SHOT = 23, STAGGER = 46, STAGGER_AIR = 47, FALL_DROP = 48, FALL_KEEP = 50,
              STUMBLE = 51, PROTECT = 53, DUNK = 59, LAYUP_MOVE = 123, REBOUND_JUMP = 17;

// Per-mille values of the chance tables, as the rules give them.
constexpr s32 kShovedStumble[11] = {85, 100, 105, 110, 115, 120, 150, 190, 250, 250, 300};
constexpr s32 kTrailingStumble[11] = {50, 100, 140, 160, 180, 200, 250, 300, 400, 550, 650};
constexpr s32 kHolderStumble[11] = {25, 50, 50, 60, 75, 75, 100, 150, 225, 275, 275};
constexpr s32 kKeepBall[11] = {80, 104, 128, 152, 160, 176, 224, 240, 360, 360, 360};
constexpr s32 kBlockChance[11] = {1, 2, 3, 10, 15, 18, 22, 23, 24, 25, 25};

struct Bumps : CourtMatch {
    void SetUp() override {
        start();
        // Everyone apart and standing, the frames of the standing move shown.
        for (int p = 0; p < 4; ++p) place(p, 7900 + 120 * p, 1144);
        h.run_ticks(1);
        for (int p = 0; p < 4; ++p) place(p, 7900 + 120 * p, 1144);
        random_seed = 0x5eed;
    }
    void TearDown() override {
        protect_timer = 0;
        champion_side = 0;
        dunk_at_rim = 0;
    }

    static void place(int p, s32 x, s32 depth, s32 facing = 0x20) {
        R[0] = static_cast<u32>(p);
        R[7] = static_cast<u32>(fx_make(x));
        R[5] = static_cast<u32>(fx_make(depth));
        R[11] = static_cast<u32>(facing);
        player_place_at();
    }
    static s32 court_x(int p) { return fx_int(body(p).x) + fx_int(body(p).scaled_anchor_x); }

    // Runs routine fn as player p's process would.
    static void as_player(int p, void (*fn)()) {
        const u32 r13 = R[13], r25 = R[25], r28 = R[28];
        R[28] = player_procs[p];
        R[13] = player_objects[p];
        fn();
        R[13] = r13, R[25] = r25, R[28] = r28;
    }

    // Gives player p his own attribute block with these ratings.
    static void ratings(int p, s32 power, s32 block = 5) {
        const Addr own = created_attribute_blocks + sizeof(PlayerRosterRecord) * p;
        if (player(p).attributes != own) std::memcpy(&mem_ref<PlayerRosterRecord>(own), &mem_cref<PlayerRosterRecord>(player(p).attributes), sizeof(PlayerRosterRecord));
        mem_ref<PlayerRosterRecord>(own).power_rating = static_cast<s16>(power);
        mem_ref<PlayerRosterRecord>(own).block_rating = static_cast<s16>(block);
        player(p).attributes = own;
    }
};

// Within four standard deviations (and 3 per mille) of n trials at chance c per mille.
void expect_share(int count, int n, s32 c, const char* what) {
    const double p = c / 1000.0, sd = std::sqrt(p * (1 - p) / n);
    EXPECT_NEAR(double(count) / n, p, 4 * sd + 0.003) << what << ": " << count << " of " << n;
}

constexpr int kTrials = 5000;

TEST_F(Bumps, AHardShoveOnAManWithoutTheBallStumblesHimByHisPowerOrFellsHim) {
    struct Case {
        s32 power, shover;
        s32 stumble;  // per mille
    };
    for (const Case& c : {Case{0, 6, kShovedStumble[0]}, Case{7, 2, kShovedStumble[7]}, Case{10, 3, kShovedStumble[10]},
                          Case{4, 5, 0}, Case{6, 6, 0}}) {  // a shover of his power always fells him
        SCOPED_TRACE(c.power * 100 + c.shover);
        ratings(0, c.power);
        shover_power = c.shover;
        std::map<s32, int> ends;
        for (int i = 0; i < kTrials; ++i) {
            start_move(0, STAND, 0x20);
            player(0).shove = 32;
            body(0).x_velocity = 0x20000, body(0).z_velocity = -0x10000;
            as_player(0, player_shove_reaction);
            ends[player(0).sequence]++;
            EXPECT_EQ(player(0).shove, 0);
            if (player(0).sequence == STUMBLE) {
                EXPECT_EQ(body(0).x_velocity, 0x10000);  // a stumble halves his speed
                EXPECT_EQ(body(0).z_velocity, -0x8000);
            }
        }
        EXPECT_EQ(ends[STUMBLE] + ends[FALL_DROP], kTrials);
        expect_share(ends[STUMBLE], kTrials, c.stumble, "stumbles");
    }
}

TEST_F(Bumps, AHolderShovedHardKeepsTheBallByTheOddsOrFallsAndDropsIt) {
    struct Case {
        const char* what;
        s32 power, shover, seq, catchup;
        s32 keep, stumble_keeping, stumble_dropping;  // per mille
    };
    const Case cases[] = {
        {"weak holder", 2, 8, HOLD, 0, kKeepBall[2], 50, kHolderStumble[2]},
        {"strong holder", 9, 2, HOLD, 0, kKeepBall[9], 50, kHolderStumble[9]},
        {"shover of his power", 5, 6, HOLD, 0, 200, 50, 0},
        {"protecting the ball", 3, 9, PROTECT, 0, 500, 50, kHolderStumble[3]},
        {"trailing side", 4, 9, HOLD, 6, kKeepBall[4] + 140, kTrailingStumble[4], kTrailingStumble[4]},
        {"far behind", 1, 9, HOLD, 40, kKeepBall[1] + 220, kTrailingStumble[1], kTrailingStumble[1]},
        {"in a jump shot", 6, 0, JUMP_SHOT, 0, kKeepBall[6], kTrailingStumble[6], kHolderStumble[6]},
        {"in a dunk", 8, 2, DUNK, 0, kKeepBall[8], 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ratings(0, c.power);
        shover_power = c.shover;
        std::map<s32, int> ends;
        for (int i = 0; i < kTrials; ++i) {
            start_move(0, c.seq, 0x20);
            player(0).possession = 1;
            player(0).catchup = c.catchup;
            player(0).dribble_state = -1;
            player(0).shove = 32;
            as_player(0, player_shove_reaction);
            ends[player(0).sequence]++;
            if (player(0).sequence == FALL_KEEP) {
                EXPECT_EQ(player(0).dribble_state, 0);  // kept: he may dribble again
            }
        }
        EXPECT_EQ(ends[FALL_KEEP] + ends[STUMBLE] + ends[FALL_DROP], kTrials);
        expect_share(ends[FALL_KEEP], kTrials, c.keep * (1000 - c.stumble_keeping) / 1000, "keeps it and falls");
        expect_share(ends[FALL_DROP], kTrials, (1000 - c.keep) * (1000 - c.stumble_dropping) / 1000, "drops it and falls");
    }
    // The fall that drops the ball is a move no holder keeps it in.
    EXPECT_TRUE(mem_cref<MoveSequence>(sequence_header(FALL_DROP)).flags & SeqFlag::CANNOT_HOLD);
    EXPECT_FALSE(mem_cref<MoveSequence>(sequence_header(FALL_KEEP)).flags & SeqFlag::CANNOT_HOLD);
    EXPECT_FALSE(mem_cref<MoveSequence>(sequence_header(STUMBLE)).flags & SeqFlag::CANNOT_HOLD);
}

TEST_F(Bumps, AProtectedHolderAlwaysKeepsTheBallAndOneNearTheFarEdgeAlwaysLosesIt) {
    ratings(0, 0);
    shover_power = 9;
    struct Case {
        const char* what;
        s32 depth, depth_velocity;
        bool protect;
        int champion;
        s32 keep;
    };
    for (const Case& c : {Case{"protected", 1144, 0, true, 0, 1000},
                          Case{"pushed toward the far edge", 1040, -0x100, true, 0, 0},
                          Case{"at the far edge, pushed away from it", 1030, 0x8000, false, 0, kKeepBall[0]},
                          Case{"against a champion", 1144, 0, false, 2, 900},
                          Case{"on the champion's side", 1144, 0, false, 1, kKeepBall[0]}}) {
        SCOPED_TRACE(c.what);
        protect_timer = c.protect ? 60 : 0;
        champion_side = c.champion;
        int dropped = 0;
        for (int i = 0; i < kTrials; ++i) {
            start_move(0, HOLD, 0x20);
            body(0).z = fx_make(c.depth);
            body(0).z_velocity = c.depth_velocity;
            player(0).possession = 1;
            player(0).shove = 32;
            as_player(0, player_shove_reaction);
            dropped += player(0).sequence == FALL_DROP;
        }
        // Every keeper falls with the ball or stumbles; a dropper stumbles at most H[0] = 25 in 1000.
        const s32 drop_chance = (1000 - c.keep) * (1000 - kHolderStumble[0]) / 1000;
        if (c.keep == 1000) EXPECT_EQ(dropped, 0);
        else if (c.keep == 0) EXPECT_EQ(dropped, kTrials);
        else expect_share(dropped, kTrials, drop_chance, "drops it");
    }
}

TEST_F(Bumps, ALightShoveStaggersOneInFourTicksOnTheFloorAndAtOnceInTheAir) {
    int staggered = 0;
    for (int i = 0; i < kTrials; ++i) {
        start_move(0, STAND, 0x20);
        player(0).shove = 17;
        as_player(0, player_shove_reaction);
        if (player(0).sequence == STAGGER) {
            ++staggered;
            EXPECT_EQ(player(0).shove, 0);
        } else {
            EXPECT_EQ(player(0).sequence, STAND);
            EXPECT_EQ(player(0).shove, 16);  // tried again next tick
        }
    }
    expect_share(staggered, kTrials, 250, "staggers");

    // Staggering already, he is left to it; in the air he staggers at once.
    start_move(0, STAGGER, 0x20);
    player(0).shove = 20;
    as_player(0, player_shove_reaction);
    EXPECT_EQ(player(0).sequence, STAGGER);
    EXPECT_EQ(player(0).shove, 19);
    start_move(0, STAND, 0x20);
    player(0).airborne = 5;
    player(0).shove = 20;
    as_player(0, player_shove_reaction);
    EXPECT_EQ(player(0).sequence, STAGGER_AIR);
    EXPECT_EQ(player(0).shove, 0);
    // Shove of 16 or less only counts down; already on the ground after a hard one, it is spent.
    for (auto [seq, shove, left] : {std::tuple{STAND, 16, 15}, std::tuple{FALL_KEEP, 40, 0}, std::tuple{STUMBLE, 32, 0}}) {
        start_move(0, seq, 0x20);
        player(0).airborne = 0;
        player(0).shove = shove;
        as_player(0, player_shove_reaction);
        EXPECT_EQ(player(0).sequence, seq);
        EXPECT_EQ(player(0).shove, left);
    }
}

TEST_F(Bumps, LeaningOnBothOpponentsBuildsShoveUntilHeStaggersButOneOpponentDoesNot) {
    auto lean = [&](bool both, int ticks) {
        place(0, 8192, 1144);
        place(2, 8196, 1150);
        place(3, both ? 8188 : 7700, 1138);
        for (int t = 0; t < ticks; ++t) {
            as_player(0, player_bump);
            as_player(0, player_shove_reaction);
        }
    };
    lean(false, 40);
    EXPECT_EQ(player(0).shove, 0);
    EXPECT_EQ(player(0).sequence, STAND);
    lean(true, 15);
    EXPECT_EQ(player(0).shove, 15);
    EXPECT_EQ(player(0).sequence, STAND);
    // From the sixteenth tick the light-shove rule applies: he staggers soon.
    int t = 15;
    while (player(0).sequence == STAND && t < 60) {
        as_player(0, player_bump);
        as_player(0, player_shove_reaction);
        ++t;
    }
    EXPECT_EQ(player(0).sequence, STAGGER);
    EXPECT_LT(t, 40);
    // An airborne opponent adds one more; a holder gains nothing.
    lean(false, 0);
    player(2).airborne = 3;
    as_player(0, player_bump);
    EXPECT_EQ(player(0).shove, 2);
    lean(false, 0);
    player(2).airborne = 3;
    player(0).possession = 1;
    as_player(0, player_bump);
    EXPECT_EQ(player(0).shove, 0);
}

TEST_F(Bumps, ABodyPressedIntoAnotherIsHeldBackAndOneFollowingMoreSlowlyIsLeftAlone) {
    // Velocities below half a unit a tick, so that nobody slides.
    struct Case {
        s32 mine, theirs, moved_back;  // x velocities; how far his x is put back
    };
    for (const Case& c : {Case{0x4000, 0, 0x4000}, Case{0x4000, -0x3000, 0x4000}, Case{-0x4000, 0x3000, -0x4000},
                          Case{0x6000, 0x2000, 0x4000}, Case{0x2000, 0x6000, 0}}) {
        SCOPED_TRACE(c.mine);
        place(0, 8192, 1144);
        place(2, 8196, 1150);
        place(3, 7700, 1144);
        body(0).x_velocity = c.mine;
        body(2).x_velocity = c.theirs;
        const s32 x = body(0).x;
        as_player(0, player_bump);
        EXPECT_EQ(x - body(0).x, c.moved_back);
    }
    // In depth the same; a slower follower builds no shove.
    for (auto [mine, theirs, moved_back, shove] : {std::tuple{0x4000, 0, 0x4000, 1}, std::tuple{0x2000, 0x6000, 0, 0}}) {
        place(0, 8192, 1144);
        place(2, 8196, 1150);
        body(0).z_velocity = mine;
        body(2).z_velocity = theirs;
        const s32 z = body(0).z;
        as_player(0, player_bump);
        EXPECT_EQ(z - body(0).z, moved_back);
        EXPECT_EQ(player(0).shove, shove);
    }
}

TEST_F(Bumps, ARunnerSlidesHalfAUnitAwayFromTheManInHisWay) {
    struct Case {
        const char* what;
        s32 depth_offset;  // the opponent's depth from his
        bool blocked;
    };
    for (const Case& c : {Case{"man a little below him", 6, true}, Case{"man a little above him", -6, true},
                          Case{"man well below him", 23, false}, Case{"man well above him", -23, false}}) {
        SCOPED_TRACE(c.what);
        place(0, 8192, 1144);
        place(2, 8196, 1144 + c.depth_offset);
        place(3, 7700, 1144);
        body(0).x_velocity = 0x20000;
        const s32 x = body(0).x, z = body(0).z;
        as_player(0, player_bump);
        const s32 dz = body(0).z - z, dx = body(0).x - x;
        // Away from him in depth, nearly the whole half unit; a little back in x.
        EXPECT_GT(std::abs(dz), 0x6000);
        EXPECT_LE(std::abs(dz), 0x8000);
        EXPECT_TRUE((dz > 0) == (c.depth_offset < 0));
        const s32 slide_x = dx + (c.blocked ? 0x20000 : 0);  // a block also takes back this tick's 2.0
        EXPECT_LT(slide_x, 0);
        EXPECT_GT(slide_x, -0x4000);
    }
    // Out of reach in depth or in height: untouched.
    for (auto [dz, dy] : {std::pair{26, 0}, std::pair{-30, 0}, std::pair{0, 90}}) {
        place(0, 8192, 1144);
        place(2, 8198, 1144 + dz);
        body(0).y += fx_make(dy);  // lower than him by dy
        body(0).x_velocity = 0x20000;
        const s32 x = body(0).x, z = body(0).z;
        as_player(0, player_bump);
        EXPECT_EQ(body(0).x, x);
        EXPECT_EQ(body(0).z, z);
    }
}

TEST_F(Bumps, ARunnerPressingIntoAStandingManGoesRoundHimNotThroughHim) {
    place(0, 8120, 1144);
    place(2, 8192, 1148);
    place(3, 7700, 1300);
    place(1, 7700, 1000);
    bool passed = false;
    for (int t = 0; t < 200 && !passed; ++t) {
        body(0).x_velocity = 0x18000;  // he keeps running right
        body(0).z_velocity = 0;
        h.run_ticks(1);
        if (court_x(0) >= court_x(2)) {
            passed = true;
            EXPECT_GT(std::abs(fx_int(body(0).z) - fx_int(body(2).z)), 20) << t;
        }
        if (t == 60) png("bump_slide");
    }
    EXPECT_TRUE(passed);
    EXPECT_LT(fx_int(body(0).z), 1144);  // round the top: the man stood a little below
}

struct BlockTrial {
    s32 shooter_seq = DUNK;
    bool human = true;
    s32 rating = 9;
    s32 height_below = 0;  // how far below the shooter the blocker is
    bool rising = true;
};

// One meeting of an airborne blocker (player 0, facing +x) with a dunker
// (player 2) holding the ball; true when the ball left the dunker.
struct BlockMeeting : Bumps {
    bool meet(const BlockTrial& c) {
        human_mask = c.human ? 1 : 0;
        ratings(0, 5, c.rating);
        place(0, 8192, 1144, 0x60);
        place(2, 8196, 1150, 0x60);
        if (!ball_object) give_ball(2);
        ball_holder = last_toucher = 2;
        player(2).possession = 1;
        start_move(2, c.shooter_seq, 0x60);
        start_move(0, REBOUND_JUMP, 0x20);
        player(0).airborne = player(2).airborne = 10;
        body(2).y -= fx_make(60);
        body(0).y = body(2).y + fx_make(c.height_below);
        body(0).y_velocity = c.rising ? -0x10000 : 0x8000;
        player(0).dribble_state = -1;
        as_player(0, player_bump);
        return ball_holder != 2;
    }
    void SetUp() override {
        Bumps::SetUp();
        ball_flash_flag = 1;  // no flash processes piling up over the trials
    }
};

TEST_F(BlockMeeting, AnAirborneDefenderBlocksADunkByHisRatingButNeverALayup) {
    struct Case {
        const char* what;
        BlockTrial trial;
        bool at_rim;
        s32 chance;  // per mille
    };
    const Case cases[] = {
        {"human, rating 9, a little lower", {DUNK, true, 9, 5}, false, kBlockChance[9]},
        {"human, rating 3", {DUNK, true, 3, 0}, false, kBlockChance[3]},
        {"computer", {DUNK, false, 3, 9}, false, 18},
        {"too low", {DUNK, true, 9, 10}, false, 0},
        {"the dunk is at the rim", {DUNK, true, 9, 0}, true, 0},
        {"a layup", {LAYUP_MOVE, true, 9, 0}, false, 0},
    };
    constexpr int trials = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dunk_at_rim = c.at_rim;
        int blocks = 0;
        for (int i = 0; i < trials; ++i) blocks += meet(c.trial);
        if (c.chance == 0) EXPECT_EQ(blocks, 0);
        else expect_share(blocks, trials, c.chance, "blocks");
    }
}

TEST_F(BlockMeeting, ABlockOnTheWayDownSwatsTheBallAndOneRisingMostlyTakesIt) {
    int falling_swats = 0, falling_takes = 0, rising_swats = 0, rising_takes = 0;
    for (int i = 0; i < 60000; ++i) {
        const bool rising = i % 2;
        if (!meet({DUNK, true, 10, 0, rising})) continue;
        if (ball_holder == -1) {
            (rising ? rising_swats : falling_swats)++;
            const ObjectRecord& ball = obj_record(ball_object);
            EXPECT_EQ(last_toucher, -1);
            EXPECT_EQ(ball.y_velocity, static_cast<s32>(0xFFFCE200));
            EXPECT_GT(ball.x_velocity, 0xF000);  // along the blocker's facing, +x, at 1.0
            EXPECT_LT(std::abs(ball.z_velocity), 0x1000);
            EXPECT_EQ(player(2).possession, 0);
            EXPECT_EQ(player(0).contact_lockout, 15);
            EXPECT_EQ(player(2).contact_lockout, 15);
        } else {
            ASSERT_EQ(ball_holder, 0);
            (rising ? rising_takes : falling_takes)++;
            EXPECT_EQ(player(0).dribble_state, 0);
        }
    }
    EXPECT_EQ(falling_takes, 0);
    EXPECT_GT(falling_swats, 400);
    ASSERT_GT(rising_swats + rising_takes, 400);
    expect_share(rising_swats, rising_swats + rising_takes, 200, "rising blocks that swat");
}

TEST_F(Bumps, AShovedManFallsToTheFloorLyingAndGetsUp) {
    // Player 3 shoves player 0 from behind; of equal power, he always falls.
    ratings(0, 5);
    ratings(3, 5);
    inbound_team = -1;
    place(0, 8192, 1144, 0x20);
    place(3, 8170, 1144, 0x20);
    place(1, 7700, 1300);
    place(2, 7700, 1000);
    player(3).dist_opponent1 = 22, player(3).dir_opponent1 = 0x1F;
    player(3).dist_opponent2 = 500;
    start_move(3, 45, 0x20);
    const s32 standing_height = mem_cref<PlayerFrameHeader>(body(0).image).image.height;
    s32 lowest = standing_height;
    int landed_at = -1;
    for (int t = 0; t < 160; ++t) {
        h.run_ticks(1);
        const PlayerProcess& pp = player(0);
        if (pp.sequence == FALL_DROP || pp.sequence == FALL_KEEP) {
            const auto& f = mem_cref<PlayerFrameHeader>(body(0).image);
            lowest = std::min<s32>(lowest, f.image.height);
            if (!pp.airborne && landed_at < 0) landed_at = t;
            if (landed_at >= 0 && t == landed_at + 6) png("knockdown_on_floor");
        }
        if (t == 12) png("knockdown_in_air");
    }
    ASSERT_GE(landed_at, 0) << "he never fell";
    EXPECT_LT(lowest * 10, standing_height * 6);  // down on the floor, not standing
}

}  // namespace
