// The team showcase: four teams a page, each with its city, nickname and
// logo and its five players' portraits one after another, each named.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_state.h"
#include "frontend/widgets/widgets.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "text/text.h"

// Kept between visits, so the showcase goes on where it stopped. A button leaves it on the team
// then shown, which opens the next visit.
s32& showcase_team = game_var<s32>("showcase_team");
s32& showcase_pass_count = game_var<s32>("showcase_pass_count");

namespace {

const TableName showcase_heading_text("ShowcaseHeadingText");
const TableName showcase_heading_style("ShowcaseHeadingStyle");
const TableName team_style("ShowcaseTeamStyle");
const TableName name_banners("ShowcaseNameBannerList");

constexpr u32 TEAM_ID = 15, BANNER_ID = 16;
constexpr s32 TEAMS_A_PAGE = 4, PLAYERS = 5;
// Each pair is 8 bytes and a player's portrait is the first word of every fourth pair, so player 3
// of team 2 is at 2 * 160 + 8 * 12 = 416.
constexpr u32 LINEUPS_BYTES = 160;  // a team's 20 pairs of portraits

void delete_team() {
    delete_objects(TEAM_ID);
    delete_objects(BANNER_ID);
}

Addr showcase_picture(Addr image, s32 x, s32 y, s32 depth, u32 id) {
    return make_object(image, x, y, depth, SCREEN_FIXED_FLAGS, id);
}

void show_team(s32 t) {
    load_style(team_style.addr());
    text_state.glyph_id = TEAM_ID;
    text_state.line_step = 23;
    const Addr names = table_record(team_names.name(), static_cast<u32>(t));
    print_text(mem_u32(names), Justify::centre);
    text_state.cursor_y += 23;
    print_text(mem_u32(names + 4), Justify::centre);
    showcase_picture(mem_u32(table_record(team_logos.name(), static_cast<u32>(t))), 300, 80, 1901, TEAM_ID);
}

// Players stand 75 apart: player 4 has his frame at x 290 and his portrait at 316. These take
// TEAM_ID and stay while the team is shown.
void show_player(s32 t, s32 k) {
    showcase_picture(glob_image(PHOTO_FRAME), -10 + 75 * k, 190, 1900, TEAM_ID);
    const Addr portrait = mem_u32(lineup_portraits.addr() + LINEUPS_BYTES * t + 8 * (4 * k));
    showcase_picture(portrait, 16 + 75 * k, 200, 2000, TEAM_ID);
    const Addr banner = mem_u32(table_record(name_banners.name(), static_cast<u32>(PLAYERS * t + k)));
    // Half the picture's width is taken off to centre the name at x 200: a banner 80 wide starts
    // at 160. Its separate ID lets it be replaced while the portraits stay.
    showcase_picture(banner, 200 - mem_u16(banner) / 2, 222, 2000, BANNER_ID);
}

}  // namespace

// r15 = the player on show (0-4), r25 = the team.
Flow attract_showcase_team();
Flow attract_showcase_player();

// Reached by a button or after the fourth team; in the second case the team's objects are already
// deleted.
STRETCH(attract_showcase_done) {
    delete_team();
    return proc_return();
}
STRETCH(attract_showcase_team_done) {
    // Hides the change of team; attract_showcase_player turns the display on again with the next
    // team's first player.
    display_enabled = 0;
    delete_team();
    showcase_team = showcase_team >= TEAMS - 1 ? 0 : showcase_team + 1;
    if (++showcase_pass_count >= TEAMS_A_PAGE) return jump(attract_showcase_done);
    return jump(attract_showcase_team);
}
STRETCH(attract_showcase_polled) {
    // R0 is the answer of page_poll, or the 0 set for the first player.
    if (R[0]) return jump(attract_showcase_done);
    delete_objects(BANNER_ID);
    if (++R[15] == PLAYERS) return jump(attract_showcase_team_done);
    return jump(attract_showcase_player);
}
STRETCH(attract_showcase_player) {
    show_player(static_cast<s32>(R[25]), static_cast<s32>(R[15]));
    if (R[15] == 0) {
        display_enabled = 1;
        // This sleep gives no answer of its own, so R0 is cleared or attract_showcase_polled could
        // take an old value for a button. The first 33 ticks of a team therefore ignore the
        // buttons.
        R[0] = 0;
        return proc_sleep(33, attract_showcase_polled);
    }
    // The last player stands 10 ticks longer, which makes 33 + 3 * 33 + 43 = 175 ticks a team.
    R[26] = R[15] == PLAYERS - 1 ? 43 : 33;
    return call(page_poll, attract_showcase_polled);
}
STRETCH(attract_showcase_team) {
    // Brings a stored number beyond the last team back to 0 before it is used as a table index.
    if (showcase_team > TEAMS - 1) showcase_team = 0;
    R[25] = static_cast<u32>(showcase_team);
    show_team(showcase_team);
    R[15] = 0;
    return jump(attract_showcase_player);
}
STRETCH(attract_team_showcase) {
    page_reset();
    screen_layout = highlights_page_layout.addr();
    screen_layout_build();
    R[0] = 1;
    frontend_backdrop();
    load_style(showcase_heading_style.addr());
    text_state.line_start = "kern_next_char"_routine;
    text_state.cursor_x = 132;
    R[5] = showcase_heading_text.addr();
    print_string();
    display_enabled = 1;
    display_hold_off();
    showcase_pass_count = 0;
    // Made once with ID 0, so delete_team leaves the frame in place while the logos change.
    showcase_picture(glob_image(LOGO_FRAME), 300, 80, 1900, 0);
    return jump(attract_showcase_team);
}
