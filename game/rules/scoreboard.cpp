// The score: add_team_score with its points pop-up, the clock panel's
// scores, the timed scoreboard at the bottom of the screen with its team
// names, period banner and flashing digits, and the marker over the ball
// holder's status panel.
#include <algorithm>

#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"

namespace {

// Adds points to a side's score and keeps the places that show it in step. add_team_score changes
// the score in memory, remembers its address in scored_score_ptr and spawns the pop-up;
// update_score_digits later copies the scores to the clock panel and, when a board is up, rebuilds
// its digits and starts a flasher. The flasher uses that address to pick the side and clears it
// when done. Boards run as processes that claim scoreboard_proc, build their objects, sleep, and
// leave through scoreboard_end, which frees the objects before it gives the claim back.
const TableName panel_x("PanelXList");
const TableName team_images("ScoreboardTeamImageList");
const TableName score_digits("ScoreDigitImageList");
const TableName period_banners("PeriodBannerList");
const TableName period_end_banners("PeriodEndBannerList");
const TableName period_tied_banners("PeriodTiedBannerList");
const TableName palette_cycle("PaletteCycleList");

// Address of the score that last gained points, which is how the flasher knows the side. Zero
// means there is nothing to flash.
u32& scored_score_ptr = game_var<u32>("scored_score_ptr");
// Slots 0 to 2 are side 0's hundreds, tens and units, and 3 to 5 are side 1's. A slot is 0 when
// that digit is not drawn.
u32 (&score_digit_objects)[6] = game_var<u32[6]>("score_digit_objects");

// GlobImageTable records of the scoreboard's fixed pieces.
constexpr u32 END_PIECE = 2874, BAR = 2875, TWO_POINT_POPUP = 2878, HOLDER_MARKER = 2879;
constexpr u32 POPUP_ID = 0x2000, POPUP_PROCESS_ID = 0x6D;
constexpr u32 SCORE_PALETTE = 551, SCORE_FLASH_PALETTE = 555;
// Limits the frame picked for the clock panel; the scoreboard's own digits are built from the
// unclamped score.
constexpr s32 SHOWN_SCORE_MAX = 151;
constexpr u32 NO_TEAM_NAME = 29;
constexpr s32 BOARD_Y = 231, BOARD_DEPTH = 5000, BOARD_FRONT_DEPTH = 5002;
constexpr s32 TEAM_NAME_X = 66, SIDE_Y[2] = {181, 205}, DIGIT_X[3] = {296, 313, 330};
constexpr s32 POPUP_DEPTH = 290, THREE_POINT_DEPTH = 30096;

Addr glob(u32 n) { return table_record("GlobImageTable", n); }
// The mask keeps the index inside four entries, so -1 would read player 3's position. Callers
// therefore rule out a negative player first.
s32 panel_x_of(s32 p) { return fx_int(mem_s32(panel_x.addr() + 4 * static_cast<u32>(p & 3))); }

// Where a timed scoreboard's process rests while it runs.
constexpr CodeRef kScoreboardStretches[] = {
    "show_scoreboard_after_basket_wait"_stretch, "show_scoreboard_hold"_stretch,
    "show_scoreboard_halted"_stretch, "show_scoreboard_timed"_stretch,
    "show_scoreboard_after_basket"_stretch, "show_scoreboard_for"_stretch};

}  // namespace

// A non-zero scoreboard_proc is not enough: the handle counts when process_still accepts it for
// one of the listed stretches. A new stretch in which a board sleeps must join that list, or the
// board will be taken for gone.
Addr live_scoreboard() {
    const Addr sb = scoreboard_proc;
    for (CodeRef c : kScoreboardStretches)
        if (hud::process_still(sb, 0, {c})) return sb;
    return 0;
}

// --- Points -----------------------------------------------------------------------

Flow score_popup_process();

// r0 is the address of the side's score and r1 the points. The pop-up process finds its points and
// scorer in r25 and r15, so both are loaded before the spawn and put back at the end for the
// caller.
ROUTINE(add_team_score) {
    const u32 r1 = R[1], r11 = R[11], r15 = R[15], r25 = R[25];
    const s32 points = static_cast<s32>(R[1]);
    // Any non-zero value stops the clock, so the points themselves serve as the flag.
    game_clock_stopped = static_cast<u32>(points);
    scored_score_ptr = R[0];
    set_s32(R[0], mem_s32(R[0]) + points);
    R[25] = static_cast<u32>(points);
    R[15] = static_cast<u32>(last_possessor);
    proc_spawn(POPUP_PROCESS_ID, score_popup_process);
    hud::spawn(0, "crowd_cheer_process"_stretch);
    // assist_player is one-based with 0 for no assist, so a value of 3 credits player 2.
    if (assist_player != 0) count_stat(12, static_cast<u32>(assist_player - 1));
    R[1] = r1, R[11] = r11, R[15] = r15, R[25] = r25;
}

// The points pop-up: the three-point image with its palette cycle, or the
// blinking two-point image, over the scorer's status panel.
Flow score_popup_show();
Flow score_popup_cycle();
Flow score_popup_blink_on();
Flow score_popup_blink_off();
Flow score_popup_end();

// r25 = points, r15 = the scorer.
STRETCH(score_popup_process) { return proc_sleep(20, score_popup_show); }
STRETCH(score_popup_show) {
    const s32 scorer = static_cast<s32>(R[15]);
    // Tested after the 20-tick delay, so a basket at the very end of a period gets no pop-up. The
    // range test also covers a last possessor of -1.
    if (game_clock == 0 || scorer < 0 || scorer > 3) return proc_kill_self();
    const s32 x = panel_x_of(scorer);
    if (R[25] == 3) {
        // The image header lies directly in front of the palette list, so its address is the
        // list's minus the header size.
        R[13] = make_object(palette_cycle.addr() - sizeof(ImageHeaderNoPalette), x, 0, THREE_POINT_DEPTH, CreationFlags::SCREEN_LAYOUT, POPUP_ID);
        if (!R[13]) return proc_kill_self();  // no object free: no pop-up
        R[15] = 0;  // steps of the five cycles
        return proc_sleep(20, score_popup_cycle);
    }
    R[13] = make_object(glob(TWO_POINT_POPUP), x, 0, POPUP_DEPTH, CreationFlags::SCREEN_LAYOUT, POPUP_ID);
    if (!R[13]) return proc_kill_self();
    // From here r15 no longer holds the scorer but the blinks left. Eight blinks of 3 ticks on and
    // 3 off take 48 ticks.
    R[15] = 8;
    return jump(score_popup_blink_on);
}
STRETCH(score_popup_cycle) {
    if (game_clock == 0) return jump(score_popup_end);
    // Fifty steps of 2 ticks are five rounds of ten palettes; the last palette then stays for
    // another 20 ticks. Step 49 uses entry 10 and step 50 ends the cycle.
    if (R[15] == 50) return proc_sleep(20, score_popup_end);
    // The ten palettes after the image's own: the last of them is its own.
    obj_record(R[13]).palette = mem_u32(palette_cycle.addr() + 4 * (1 + R[15] % 10)) + 2;
    R[15] += 1;
    return proc_sleep(2, score_popup_cycle);
}
STRETCH(score_popup_blink_on) {
    // The count is tested before the image is shown again, so the pop-up is already hidden when it
    // is deleted after its last blink.
    if (game_clock == 0 || R[15] == 0) return jump(score_popup_end);
    R[15] -= 1;
    R[0] = R[13];
    obj_show();
    return proc_sleep(3, score_popup_blink_off);
}
STRETCH(score_popup_blink_off) {
    R[0] = R[13];
    obj_hide();
    return proc_sleep(3, score_popup_blink_on);
}
STRETCH(score_popup_end) { return obj_delete_self_and_die(); }

// --- The scores on the panel and the scoreboard -------------------------------------

Flow score_flash_process();

namespace {
void create_score_digits() {
    // The slots are cleared before the objects are deleted, and digits that are not drawn stay 0,
    // so the flasher can skip them.
    for (u32& o : score_digit_objects) o = 0;
    hud::delete_class(SCORE_DIGIT_OBJECTS);
    for (int side = 0; side < 2; ++side) {
        const s32 score = team_scores[side];
        R[0] = static_cast<u32>(std::max(score, 0));
        bcd_from_binary();
        const u32 bcd = R[0];
        // Each decimal digit takes four bits: 107 becomes 0x107 and gives 1, 0 and 7.
        const u32 digits[3] = {(bcd >> 8) & 0xF, (bcd >> 4) & 0xF, bcd & 0xF};
        // Leading zeros are left out by the size of the score, not by the digit, so 107 keeps its
        // middle 0 while 7 draws its units alone. A negative score is drawn as 0.
        const bool shown[3] = {score >= 100, score >= 10, true};
        for (int i = 0; i < 3; ++i)
            if (shown[i])
                score_digit_objects[3 * side + i] = make_object(hud::entry(score_digits.name(), digits[i]), DIGIT_X[i], SIDE_Y[side], BOARD_DEPTH, CreationFlags::SCREEN_LAYOUT, SCORE_DIGIT_OBJECTS, palette_record(SCORE_PALETTE));
    }
}
}  // namespace

// Run after a score has changed. The registers it saves are restored at the end because the object
// and process calls work through them.
ROUTINE(update_score_digits) {
    const u32 kept[7] = {R[2], R[3], R[5], R[7], R[9], R[11], R[13]};
    for (int side = 0; side < 2; ++side) {
        const Addr o = clock_panel_objects[2 + side];
        if (!o) continue;
        const u32 shown = static_cast<u32>(std::clamp(team_scores[side], 0, SHOWN_SCORE_MAX));
        obj_record(o).pixels = mem_u32(table_record(number_frames.name(), shown));
    }
    if (const Addr sb = live_scoreboard()) {
        // Replaces whatever is left of the board's current wait, so the new score stays readable
        // for 180 ticks.
        proc_record(sb).sleep = 180;
        create_score_digits();
        proc_spawn(0, score_flash_process);
    }
    R[2] = kept[0], R[3] = kept[1], R[5] = kept[2], R[7] = kept[3], R[9] = kept[4], R[11] = kept[5], R[13] = kept[6];
}

Flow score_flash_step();
Flow score_flash_back();

STRETCH(score_flash_process) {
    R[15] = 0;  // flashes done
    return proc_sleep(10, score_flash_step);
}
STRETCH(score_flash_step) {
    // Another flasher may have finished and cleared the address. A board built with no fresh
    // basket also starts a flasher, which ends here at its first step.
    if (scored_score_ptr == 0) return proc_kill_self();
    // Ten flashes of 5 ticks on and 5 off take 100 ticks. Clearing the address keeps the next
    // board from flashing an old basket.
    if (R[15] == 10) {
        scored_score_ptr = 0;
        return proc_kill_self();
    }
    const u32 first = scored_score_ptr == addr_of(team_scores[0]) ? 0 : 3;
    for (u32 i = first; i < first + 3; ++i)
        if (score_digit_objects[i]) obj_record(score_digit_objects[i]).palette = palette_record(SCORE_FLASH_PALETTE) + 2;
    return proc_sleep(5, score_flash_back);
}
STRETCH(score_flash_back) {
    // All six digits go back to the normal palette, not just the flashing side's, so none stays
    // lit if a basket by the other side changes the address in between.
    for (u32 o : score_digit_objects)
        if (o) obj_record(o).palette = palette_record(SCORE_PALETTE) + 2;
    R[15] += 1;
    return proc_sleep(5, score_flash_step);
}

namespace {
// r0 = 1 when the large clock shows its last-minute label already.
void build_scoreboard(bool last_minute_clock) {
    if (!last_minute_clock) start_big_clock();
    make_object(glob(END_PIECE), 0, BOARD_Y, BOARD_DEPTH, CreationFlags::SCREEN_LAYOUT, SCOREBOARD_OBJECTS);
    make_object(glob(BAR), 0, BOARD_Y, BOARD_DEPTH, CreationFlags::SCREEN_LAYOUT, SCOREBOARD_OBJECTS);
    if (game_clock == 0) {
        const bool level = team_scores[0] == team_scores[1];
        // Periods below 8 use their own number as the entry, and 8 and above share entry 5. The
        // running-period banner below has its own limit: 7 and above share entry 4.
        const u32 n = period >= 8 ? 5 : static_cast<u32>(period);
        make_object(hud::entry(level ? period_tied_banners.name() : period_end_banners.name(), n), 0, BOARD_Y, BOARD_FRONT_DEPTH, CreationFlags::SCREEN_LAYOUT, SCOREBOARD_OBJECTS);
    } else {
        const u32 n = period >= 7 ? 4 : static_cast<u32>(period);
        make_object(hud::entry(period_banners.name(), n), -9, BOARD_Y, BOARD_FRONT_DEPTH, CreationFlags::SCREEN_LAYOUT, SCOREBOARD_OBJECTS);
    }
    for (int side = 0; side < 2; ++side) {
        // The unsigned comparison sends negative choices to the no-name entry too: -1 becomes a
        // huge number, so 29 is used. Side 0 then draws nothing, while side 1 draws entry 29.
        const u32 t = static_cast<u32>(team_choice[side]) > 28 ? NO_TEAM_NAME : static_cast<u32>(team_choice[side]);
        if (side == 0 && t == NO_TEAM_NAME) continue;
        make_object(hud::entry(team_images.name(), t), TEAM_NAME_X, SIDE_Y[side], BOARD_FRONT_DEPTH, CreationFlags::SCREEN_LAYOUT, SCOREBOARD_OBJECTS);
    }
    create_score_digits();
    proc_spawn(0, score_flash_process);
}
bool big_clock_shows_last_minute() {
    // The list test comes first so that the record is read just for a label that is still in the
    // object list. The image is then compared with the pointer stored 6 bytes into the last-minute
    // layout.
    const Addr label = big_clock_objects[0];
    return hud::in_list(label) && obj_record(label).image == mem_u32(big_clock_last_minute_layout.addr() + 6);
}
}  // namespace

// --- The timed scoreboard ---------------------------------------------------------------

Flow show_scoreboard_hold();
Flow show_scoreboard_halted();
Flow show_scoreboard_after_basket_wait();

// r26 = ticks to hold.
STRETCH(show_scoreboard_for) {
    // One scoreboard at a time: a board for a fixed time takes the place of
    // one that shows.
    if (const Addr other = live_scoreboard(); other && other != R[28]) {
        // The replaced process is killed before it can reach scoreboard_end, so its objects have
        // to be deleted here. A caller that has already claimed scoreboard_proc for itself is not
        // taken for another board.
        R[0] = other;
        proc_kill();
        hud::delete_class(SCOREBOARD_OBJECTS);
        hud::delete_class(SCORE_DIGIT_OBJECTS);
    }
    scoreboard_proc = R[28];
    build_scoreboard(big_clock_shows_last_minute());
    // A hold of 0 is raised to one tick.
    return proc_sleep(R[26] ? R[26] : 1, show_scoreboard_hold);
}
STRETCH(show_scoreboard_hold) { return jump(show_scoreboard_halted); }
STRETCH(show_scoreboard_halted) {
    // While play is halted with time on the clock the board stays past its hold, checked every
    // tick. At clock 0 it goes at once.
    if (game_clock != 0 && play_halted) return proc_sleep(1, show_scoreboard_halted);
    return jump(scoreboard_end);
}

STRETCH(show_scoreboard_timed) {
    // Unlike show_scoreboard_for, this gives way to a board that already holds the claim.
    if (scoreboard_proc) return proc_kill_self();
    scoreboard_proc = R[28];
    if (game_clock != 0) R[26] = 222;
    else R[26] = period <= 3 || team_scores[0] == team_scores[1] ? 199 : 358;
    return jump(show_scoreboard_for);
}

STRETCH(show_scoreboard_after_basket) {
    if (scoreboard_proc) return proc_kill_self();
    // Claimed before the 35-tick delay, so a second request in that time quits, and the shot clock
    // already gives way to the coming board.
    scoreboard_proc = R[28];
    return proc_sleep(35, show_scoreboard_after_basket_wait);
}
STRETCH(show_scoreboard_after_basket_wait) {
    R[26] = 119;
    return jump(show_scoreboard_for);
}

STRETCH(scoreboard_end) {
    hud::delete_class(SCOREBOARD_OBJECTS);
    hud::delete_class(SCORE_DIGIT_OBJECTS);
    for (u32& o : score_digit_objects) o = 0;  // the flasher must not write into freed digits
    // With the top byte of the clock at 0 and time left, the big clock outlives the board, and the
    // next board can find it through big_clock_shows_last_minute.
    if (game_clock == 0 || (game_clock >> 24) != 0) {
        hud::kill_class(BIG_CLOCK_ID);
        hud::delete_class(BIG_CLOCK_OBJECTS);
    }
    // Cleared after the objects are gone, because a waiting shot clock and new boards take 0 as
    // leave to appear.
    scoreboard_proc = 0;
    return proc_kill_self();
}

// --- The ball holder's panel ----------------------------------------------------------

Flow holder_marker_step();
Flow holder_marker_wait();

STRETCH(holder_marker_process) {
    R[13] = make_object(glob(HOLDER_MARKER), 0, 0, POPUP_DEPTH, CreationFlags::SCREEN_LAYOUT, POPUP_ID);
    if (!R[13]) return proc_sleep(3, holder_marker_process);  // until an object is free
    return proc_sleep(3, holder_marker_step);
}
STRETCH(holder_marker_step) {
    // Checked before panel_x_of, whose mask would turn a missing holder into player 3. The marker
    // is hidden, not deleted, so it needs no new object later.
    if (ball_holder < 0) {
        R[0] = R[13];
        obj_hide();
        return proc_sleep(3, holder_marker_wait);
    }
    hud::move_to_x(R[13], panel_x_of(ball_holder));
    return proc_sleep(3, holder_marker_step);
}
STRETCH(holder_marker_wait) {
    if (ball_holder < 0) return proc_sleep(3, holder_marker_wait);
    R[0] = R[13];
    obj_show();
    // Jumps instead of sleeping, so the marker moves to the new holder's panel in the same run
    // that shows it.
    return jump(holder_marker_step);
}
