// The big on-court banners printed with the text printer ("TEAM FIRE!",
// the shot-clock violation, the overtimes), the two flashers that make a
// banner's letters blink, and the referee's repeated call under a banner.
#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "text/text.h"

// The glyph objects of the banners a flasher blinks: up to 29, then a 0.
// The highlights page flashes up to 64 words through the same list.
const Addr flash_banner_list = game_block("flash_banner_list", 4 * 65);

namespace {

const TableName team_fire_style("TeamFireTextStyle");
const TableName violation_style("ViolationTextStyle");
const TableName overtime_style("OvertimeTextStyle");
const TableName team_fire_string("TeamFireString");
const TableName shot_clock_string("ShotClockString");
const TableName violation_string("ViolationString");
const TableName overtime_string("OvertimeString");
const TableName overtime_prefixes("OvertimePrefixList");  // {string, x}: double, triple

constexpr u32 FLASH_SLOTS = 29;
constexpr u32 BANNER_TICKS = 106, OVERTIME_TICKS = 159, OVERTIME_DELAY = 60;
constexpr u32 BANNER_PALETTE = 392, BANNER_FLASH = 395, FIRE_PALETTE = 571, FIRE_FLASH = 576;
constexpr u32 FLASH_LIT_TICKS = 3, FLASH_PLAIN_TICKS = 5;
constexpr u32 REFEREE_CALL = 146, REPEATED_CALL = 76, FIRE_BANNER_SOUND = 79, OVERTIME_SOUND = 198;
constexpr u32 CALL_GAP = 20, VIOLATION_CALLS = 5, FIRE_BANNER_SOUNDS = 5;

// Loads a style entry (TextStyle and line-start routine) for banner glyphs.
void load_style(const TableName& entry, bool with_line_start) {
    R[2] = entry.addr();
    set_text_style();
    text_state.glyph_id = BANNER_GLYPH_ID;
    if (with_line_start) text_state.line_start = mem_cref<TextStyleEntry>(entry.addr()).line_start;
}
void print_at(Addr string, s32 x, s32 y) {
    text_state.cursor_x = x;
    text_state.cursor_y = y;
    R[5] = string;
    print_string();
}

Addr colours_of(u32 palette) { return palette_colours(table_record(palette_list.name(), palette)); }

#pragma pack(push, 1)
struct Banner {
    u32 flasher;  // ProcessRecord of its flasher
};
#pragma pack(pop)
Banner& banner() { return proc_data<Banner>(R[28]); }

}  // namespace

// --- Flashers: r25 and r26 = the two colour tables; they run until killed.

Flow flash_banners_plain();
Flow flash_banners_lit();

namespace {
// Takes every banner glyph on screen into the list, as many as it holds.
void collect_banner_glyphs() {
    u32 n = 0;
    for (Addr o = object_list; o && n < FLASH_SLOTS; o = obj_record(o).link)
        if (obj_widen_id(obj_record(o).id) == static_cast<s32>(BANNER_GLYPH_ID)) set_u32(flash_banner_list + 4 * n++, o);
    for (; n <= FLASH_SLOTS; ++n) set_u32(flash_banner_list + 4 * n, 0);
}
// Colours each listed glyph that is still a banner glyph (a banner that
// ended has deleted its glyphs; their records may be anything now).
void colour_banner_glyphs(Addr colours) {
    for (u32 i = 0; i < FLASH_SLOTS; ++i) {
        const Addr o = mem_u32(flash_banner_list + 4 * i);
        if (!o) break;
        if (object_alive(o, BANNER_GLYPH_ID)) obj_record(o).palette = colours;
    }
}
Flow start_flasher(u32 lit, u32 plain) {
    collect_banner_glyphs();
    R[25] = colours_of(lit);
    R[26] = colours_of(plain);
    return jump(flash_banners_lit);
}
}  // namespace

STRETCH(flash_banners) { return start_flasher(BANNER_FLASH, BANNER_PALETTE); }
STRETCH(flash_banners_fire) { return start_flasher(FIRE_FLASH, FIRE_PALETTE); }
STRETCH(flash_banners_lit) {
    colour_banner_glyphs(R[25]);
    return proc_sleep(FLASH_LIT_TICKS, flash_banners_plain);
}
STRETCH(flash_banners_plain) {
    colour_banner_glyphs(R[26]);
    return proc_sleep(FLASH_PLAIN_TICKS, flash_banners_lit);
}

// --- Sounds under a banner: r25 = repeats ----------------------------------------

Flow call_sounds_repeat();
STRETCH(call_sounds_process) {
    play_sound_call(REFEREE_CALL);
    return jump(call_sounds_repeat);
}
STRETCH(call_sounds_repeat) {
    if (static_cast<s32>(R[25]) <= 0) return proc_kill_self();
    R[25] -= 1;
    play_sound_call(REPEATED_CALL);
    return proc_sleep(CALL_GAP, call_sounds_repeat);
}

Flow fire_banner_sound_repeat();
STRETCH(fire_banner_sound_process) {
    R[25] = FIRE_BANNER_SOUNDS;
    return jump(fire_banner_sound_repeat);
}
STRETCH(fire_banner_sound_repeat) {
    if (R[25] == 0) return proc_kill_self();
    R[25] -= 1;
    play_sound_call(FIRE_BANNER_SOUND);
    return proc_sleep(CALL_GAP, fire_banner_sound_repeat);
}

// --- The banners ------------------------------------------------------------------

// The end of every banner: its flasher and its letters go (with those of
// a banner shown beside it).
STRETCH(banner_end) {
    if (process_alive(banner().flasher, 0, {flash_banners_lit, flash_banners_plain})) {
        R[0] = banner().flasher;
        proc_kill();
    }
    delete_objects_of(BANNER_GLYPH_ID);
    return proc_kill_self();
}

STRETCH(banner_team_fire) {
    load_style(team_fire_style, false);
    text_state.cursor_y = 68;
    R[5] = team_fire_string.addr();
    print_centred();
    banner().flasher = spawn_process(0, flash_banners_fire, R[13], R[15], R[25], R[26]);
    spawn_process(0, fire_banner_sound_process, R[13], R[15], R[25], R[26]);
    return proc_sleep(BANNER_TICKS, banner_end);
}

STRETCH(banner_shot_clock_violation) {
    load_style(violation_style, true);
    print_at(shot_clock_string.addr(), 31, 68);
    print_at(violation_string.addr(), 56, 128);
    banner().flasher = spawn_process(0, flash_banners, R[13], R[15], R[25], R[26]);
    spawn_process(0, call_sounds_process, R[13], R[15], VIOLATION_CALLS, R[26]);
    return proc_sleep(BANNER_TICKS, banner_end);
}

STRETCH(banner_overtime) {
    load_style(overtime_style, true);
    if (period == 5 || period == 6) {
        const Addr prefix = overtime_prefixes.addr() + 8 * static_cast<u32>(period - 5);
        print_at(mem_u32(prefix), mem_s32(prefix + 4), 50);
        print_at(overtime_string.addr(), 61, 100);
    } else {
        print_at(overtime_string.addr(), 61, 76);
    }
    play_sound_call(OVERTIME_SOUND);
    banner().flasher = spawn_process(0, flash_banners, R[13], R[15], R[25], R[26]);
    return proc_sleep(OVERTIME_TICKS, banner_end);
}

STRETCH(banner_overtime_delayed) { return proc_sleep(OVERTIME_DELAY, banner_overtime); }
