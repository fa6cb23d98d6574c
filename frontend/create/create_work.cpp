// The working values of player creation and their way into and out of the
// record; the stick repeat rules; the preview model's scale and colours and
// the summary panel under it.
#include <algorithm>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "frontend/create/create_state.h"
#include "frontend/records/record_store.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "game/court_state.h"
#include "game/players/placement.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "text/text.h"

// Keeps the player being built as plain numbers, moves them to and from a stored record, and shows
// them on the preview model and summary panel. create_load_work or create_new_record fills the
// working values, and create_store_work writes them to record 0 and then bounds that record. The
// head, nickname and uniform values number the top row of a list, not the chosen entry, so the
// create_stored functions apply the shift for both the record and the preview palette. The input
// helpers ask about the player whose process is running, found through R[28].
s32& create_player_active = game_var<s32>("create_player_active");
s32& countdown_minutes = game_var<s32>("countdown_minutes");
s32& countdown_seconds = game_var<s32>("countdown_seconds");
s32& countdown_paused = game_var<s32>("countdown_paused");
s32& create_step = game_var<s32>("create_step");
s32& create_last_stick = game_var<s32>("create_last_stick");
s32& create_repeat_count = game_var<s32>("create_repeat_count");
s32& create_fast_repeat = game_var<s32>("create_fast_repeat");
s32& create_height_class = game_var<s32>("create_height_class");
s32& create_weight_class = game_var<s32>("create_weight_class");
s32 (&create_ratings)[6] = game_var<s32[6]>("create_ratings");
s32& create_total_points = game_var<s32>("create_total_points");
s32& create_privileges = game_var<s32>("create_privileges");
s32& create_head_top = game_var<s32>("create_head_top");
s32& create_nickname_top = game_var<s32>("create_nickname_top");
s32& create_uniform_top = game_var<s32>("create_uniform_top");
s32& create_uniform_away = game_var<s32>("create_uniform_away");
u32& create_record_slot = game_var<u32>("create_record_slot");
s32& create_renaming = game_var<s32>("create_renaming");
u32& preview_ball_object = game_var<u32>("preview_ball_object");
// The display list draws these two as the scaled model parts.
u32& preview_body_object = game_var<u32>("preview_body_object");
u32& preview_head_object = game_var<u32>("preview_head_object");
u32 (&create_summary_bar_objects)[6] = game_var<u32[6]>("create_summary_bar_objects");

namespace {

const TableName pictures("CreatePictureList");
const TableName summary_bars("CreateSummaryBarList");
const TableName height_weight("HeightWeightScaleTable");
const TableName uniform_choices("UniformChoiceTable");
const TableName head_palettes("CreatedHeadPaletteTable");

constexpr s32 PREVIEW_X = 330, PREVIEW_Y = 162;
constexpr u32 PREVIEW_SCALE_ROW = 30;
constexpr u32 GREY_RAMP = 4;

// The query takes the player number in R[0] and leaves its answer there too, so every call through
// here overwrites R[0].
u32 ask(void (*query)()) {
    R[0] = static_cast<u32>(create_player_number());
    query();
    return R[0];
}

// The second modulo is needed because % keeps the sign of v: with n = 10, v = -2 gives -2, then 8,
// where a plain % would leave a negative index. n must not be zero.
s32 wrap(s32 v, s32 n) { return ((v % n) + n) % n; }

// Appends palette pal's colours from `from` on to the block.
void append_colours(Addr block, u32& at, Addr pal, u32 from) {
    // A palette is a 16-bit count followed by its colours, hence the + 2. `at` runs on from call
    // to call, so the order of the calls fixes where each part lies in the block. A null palette
    // adds nothing, and colours past the end of the block are dropped.
    if (!pal) return;
    const u32 n = mem_u16(pal);
    for (u32 i = from; i < n && at < PLAYER_PALETTE_COLOURS; ++i) set_u16(block + 2 + 2 * at++, mem_u16(pal + 2 + 2 * i));
}

}  // namespace

NameEntryState& create_entry_state() { return proc_data<NameEntryState>(R[28]); }
int create_player_number() { return create_entry_state().player & 3; }
PlayerRecord& create_record() { return player_record(0); }
bool create_record_storable() { return create_record_slot != 0 && record_has_name(create_record()); }

Addr create_picture(CreatePicture p) { return mem_u32(pictures.addr() + 4 * static_cast<u32>(p)); }
Addr create_list_image(const char* list, s32 k) { return mem_u32(table_addr(list) + 4 * static_cast<u32>(k)); }

// Returns the held stick when it changes, then once in every ten calls while it stays the same; -1
// means no new step and 0 a centred stick. Held from call 1, it answers on call 1, gives -1 on
// calls 2 to 10 and answers again on call 11.
s32 create_menu_repeat() {
    const s32 s = static_cast<s32>(ask(input_held_stick));
    if (s != 0 && s == create_last_stick) {
        if (++create_repeat_count <= 9) return -1;
        create_repeat_count = 0;
        return s;
    }
    create_last_stick = s;
    create_repeat_count = 0;
    return s;
}

// Like create_menu_repeat, but the count is not reset after the long wait, so the stick then
// repeats on every third call. With create_fast_repeat at 3, a stick held from call 1 answers on
// calls 1, 22, 25 and so on. Both functions share create_last_stick and create_repeat_count.
s32 create_fast_repeat_step() {
    const s32 s = static_cast<s32>(ask(input_held_stick));
    if (s != 0 && s == create_last_stick) {
        if (++create_repeat_count <= 18) return -1;
        if (--create_fast_repeat > 0) return -1;
        create_fast_repeat = 3;
        return s;
    }
    create_last_stick = s;
    create_repeat_count = 0;
    return s;
}

// True for exactly one button: two pressed in the same tick give a value such as 3, which is
// refused.
bool create_one_button() {
    const u32 b = ask(input_pressed_buttons);
    return b == 1 || b == 2 || b == 4;
}
u32 create_pressed_stick() { return ask(input_pressed_stick); }
u32 create_held_stick() { return ask(input_held_stick); }
u32 create_pressed_buttons() { return ask(input_pressed_buttons); }
u32 create_held_buttons() { return ask(input_held_buttons); }

// --- The working values and the record ------------------------------------------------

s32 create_stored_head() { return wrap(create_head_top + 2, CREATE_HEADS); }
// The chosen nickname and uniform lie five rows below the top row, the head two. create_load_work
// subtracts the same numbers, so any change here must be made there too.
s32 create_stored_nickname() { return wrap(create_nickname_top + 5, CREATE_NICKNAMES); }
s32 create_stored_uniform() { return wrap(create_uniform_top + 5, CREATE_UNIFORMS); }

// A record from a file edited by hand, or a person whose points grew past
// the limit, must not give a player ratings the tables do not hold.
void create_bound_record(PlayerRecord& r) {
    r.total_points = std::clamp<s32>(r.total_points, 0, CREATE_MAX_TOTAL_POINTS);
    // Height and weight are paid for from the same points as the six ratings, so they count
    // towards the sum. They stand first and are therefore cut last.
    s32* values[8] = {&r.height_class,    &r.weight_class, &r.speed_rating, &r.power_rating,
                      &r.shooting_rating, &r.dunk_rating,  &r.third_rating, &r.fourth_rating};
    s32 sum = 0;
    for (s32* v : values) {
        *v = std::clamp<s32>(*v, 0, 10);
        sum += *v;
    }
    // Over the limit: take the excess off the ratings, the last first.
    for (int i = 7; i >= 0 && sum > r.total_points; --i) {
        // With 40 points and all eight values at 10, the sum is 80 and the excess 40: the last
        // four values drop to 0 and the first four stay at 10.
        const s32 cut = std::min(*values[i], sum - r.total_points);
        *values[i] -= cut;
        sum -= cut;
    }
    r.head_number = wrap(r.head_number, CREATE_HEADS);
    r.nickname = wrap(r.nickname, CREATE_NICKNAMES);
    // The low six bits hold the uniform number and are wrapped on their own, so the alternate flag
    // survives; other bits are dropped.
    r.uniform = (r.uniform & UNIFORM_ALTERNATE) | static_cast<u32>(wrap(static_cast<s32>(r.uniform & 0x3F), CREATE_UNIFORMS));
    // Unknown bits go first so that they cannot count towards the limit of two. The loop below
    // clears the lowest set bit each time, so 7 becomes 6 and the higher privileges are the ones
    // kept.
    r.privileges &= CREATE_PRIVILEGE_BITS;
    // At most two privileges; the seventh only with 60 points.
    if (r.total_points < 60) r.privileges &= ~(1u << 6);
    while (__builtin_popcount(r.privileges) > 2) r.privileges &= r.privileges - 1;
}

// The defaults spend 6 x 4 + 4 + 6 = 34 of the 40 points, which leaves 6 to hand out.
ROUTINE(create_default_work) {
    for (s32& v : create_ratings) v = 4;
    create_weight_class = 4;
    create_height_class = 6;
    create_total_points = 40;
    create_head_top = create_nickname_top = create_uniform_top = 0;
    create_privileges = 0;
    create_uniform_away = 0;
}

ROUTINE(create_store_work) {
    PlayerRecord& r = create_record();
    r.total_points = create_total_points;
    r.height_class = create_height_class;
    r.weight_class = create_weight_class;
    s32* ratings[6] = {&r.speed_rating, &r.power_rating, &r.shooting_rating, &r.dunk_rating, &r.third_rating, &r.fourth_rating};
    for (int i = 0; i < 6; ++i) *ratings[i] = create_ratings[i];
    r.head_number = create_stored_head();
    r.nickname = create_stored_nickname();
    r.uniform = static_cast<u32>(create_stored_uniform()) | (create_uniform_away ? UNIFORM_ALTERNATE : 0);
    r.privileges = static_cast<u32>(create_privileges);
    // Only the record is bounded here. The working values stay as they were, so the two can differ
    // after a store that had to cut something.
    create_bound_record(r);
}

// R[9] is the address of the record to load. A record not yet marked as created is marked, and the
// defaults are used without reading its ratings; they reach a record only through
// create_store_work.
ROUTINE(create_load_work) {
    PlayerRecord& r = mem_ref<PlayerRecord>(R[9]);
    if (r.created == 0) {
        r.created = 1;
        create_default_work();
        return;
    }
    // Must come before the copies: the record is corrected in place, so the working values start
    // within their ranges.
    create_bound_record(r);
    create_total_points = r.total_points;
    create_height_class = r.height_class;
    create_weight_class = r.weight_class;
    const s32 ratings[6] = {r.speed_rating, r.power_rating, r.shooting_rating, r.dunk_rating, r.third_rating, r.fourth_rating};
    for (int i = 0; i < 6; ++i) create_ratings[i] = ratings[i];
    create_privileges = static_cast<s32>(r.privileges);
    // Undoes the shift of create_stored_head. Head 0 becomes top row CREATE_HEADS - 2, and storing
    // that adds 2 and wraps back to 0.
    create_head_top = wrap(r.head_number - 2, CREATE_HEADS);
    create_nickname_top = wrap(r.nickname - 5, CREATE_NICKNAMES);
    create_uniform_away = (r.uniform & UNIFORM_ALTERNATE) ? 1 : 0;
    create_uniform_top = wrap(static_cast<s32>(r.uniform & ~UNIFORM_ALTERNATE) - 5, CREATE_UNIFORMS);
}

// R[9] is the record. Its play history is cleared and the working values get the defaults, but its
// name, ratings and looks are not touched here.
ROUTINE(create_new_record) {
    PlayerRecord& r = mem_ref<PlayerRecord>(R[9]);
    r.games = 0;
    r.wins = r.losses = 0;
    r.defeated_teams = 0;
    r.points_scored = r.points_allowed = 0;
    r.win_streak = 0;
    r.created = 1;
    r.activity = 1024;
    create_default_work();
}

// --- The preview model ----------------------------------------------------------------

ROUTINE(create_apply_head_scale) {
    if (!preview_head_object) return;
    ObjectRecord& head = obj_record(preview_head_object);
    head.scale_table = table_record("ScaleTableList", (create_privileges & PRIVILEGE_BIG_HEAD) ? 1 : 0);
    // Scale table rows are 8 bytes long and the pair is the second half of one, so row 30 is read
    // at byte 244.
    head.scale_pair = mem_u32(head.scale_table + 8 * PREVIEW_SCALE_ROW + 4);
}

ROUTINE(create_apply_body_scale) {
    if (!preview_body_object) return;
    ObjectRecord& body = obj_record(preview_body_object);
    // Two lookups: height picks a row of table addresses, then weight picks one of six tables in
    // it. Weights share tables in twos, so 6 and 7 both use entry 3, and 10 alone uses entry 5.
    const Addr row = mem_u32(height_weight.addr() + 4 * static_cast<u32>(std::clamp<s32>(create_height_class, 0, 10)));
    body.scale_table = mem_u32(row + 4 * static_cast<u32>(std::clamp<s32>(create_weight_class, 0, 10) / 2));
    body.scale_pair = mem_u32(body.scale_table + 8 * PREVIEW_SCALE_ROW + 4);
    // Asked for after the new scale is set. Taking the anchor off the fixed point keeps that point
    // of the body at 330, 162 whatever the build.
    const ScaledPoint anchor = scaled_anchor_of(preview_body_object);
    body.x = fx_make(PREVIEW_X) - anchor.x;
    body.y = fx_make(PREVIEW_Y) - anchor.y;
    create_apply_head_scale();
}

ROUTINE(create_preview_palette) {
    const Addr block = player_palette_blocks;
    set_u16(block, PLAYER_PALETTE_COLOURS);
    u32 at = 0;
    // The parts go in a fixed order: head, second and first uniform palettes, grey ramp, third and
    // fourth. The uniform palettes start at colour 1, so their first entry is left out.
    append_colours(block, at, mem_u32(head_palettes.addr() + 4 * static_cast<u32>(create_stored_head())), 0);
    const PlayerRosterRecord& u = mem_cref<PlayerRosterRecord>(mem_u32(uniform_choices.addr() + 4 * static_cast<u32>(create_stored_uniform())));
    const bool away = create_uniform_away != 0;
    append_colours(block, at, away ? u.uniform_b2 : u.uniform_a2, 1);
    append_colours(block, at, away ? u.uniform_b1 : u.uniform_a1, 1);
    append_colours(block, at, table_record("PaletteTable", GREY_RAMP), 0);
    append_colours(block, at, away ? u.uniform_b3 : u.uniform_a3, 1);
    append_colours(block, at, away ? u.uniform_b4 : u.uniform_a4, 1);
    while (at < PLAYER_PALETTE_COLOURS) set_u16(block + 2 + 2 * at++, 0);
    // The object gets the address of the first colour, past the count word.
    if (preview_body_object) obj_record(preview_body_object).palette = block + 2;
}

// --- The summary panel ----------------------------------------------------------------

ROUTINE(create_update_summary_bars) {
    for (int i = 0; i < 6; ++i) {
        const Addr bar = create_summary_bar_objects[i];
        if (!bar) continue;
        // The list is indexed by the rating itself, so the clamp keeps a working value outside 0
        // to 10 from reading past it.
        const Addr image = create_list_image(summary_bars.name(), std::clamp<s32>(create_ratings[i], 0, 10));
        set_image(bar, image, obj_record(bar).draw_control);
    }
}

ROUTINE(create_print_record_name) { select_print_record_name(335, 180, in_game_record(0)); }

ROUTINE(create_show_summary) {
    make_object(create_picture(CreatePicture::summary_frame), 292, 206, 115, CreationFlags::SCREEN, CreateId::PREVIEW);
    // The bars start with the picture for 0, six lines apart from 207 to 237. Their objects must
    // exist before create_update_summary_bars, which skips empty entries.
    for (int i = 0; i < 6; ++i)
        create_summary_bar_objects[i] = make_object(create_list_image(summary_bars.name(), 0), 330, 207 + 6 * i, 115,
                                                    CreationFlags::SCREEN, CreateId::PREVIEW);
    create_print_record_name();
    create_print_height_weight();
    create_update_summary_bars();
}
