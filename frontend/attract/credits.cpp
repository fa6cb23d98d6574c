// The credits: a long order and a short one in turn, pass after pass,
// over the framed page, the names in the cycling colours.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "text/text.h"

// Raised at the start of each pass; its parity picks the page order.
s32& credits_pass_count = game_var<s32>("credits_pass_count");

namespace {

const TableName credits_layout("CreditsLayout");
const TableName order_a("CreditsPageListA");
const TableName order_b("CreditsPageListB");
const TableName credits_heading_style("CreditsHeadingStyle");
const TableName role_style("CreditsRoleStyle");
const TableName name_style("CreditsNameStyle");
const TableName photo_name_style("PhotoNameStyle");
const TableName music_list_style("MusicListStyle");
const TableName small_print_style("MusicSmallPrintStyle");

#pragma pack(push, 1)
// The kind decides which fields count: PHOTOS reads second and line_step but not first, and LIST
// reads first but not second. The text kinds use the fixed line steps, not line_step. The size
// must stay 20, because the process steps through game memory by sizeof.
struct CreditsPage {
    s16 kind;       // CreditsKind; 4000 ends the list
    s16 y;          // of the role and name styles
    s16 poll;       // ticks a button may cut short
    s16 line_step;
    u32 heading;    // PrintString
    u32 first;      // roles, the list, or the song list
    u32 second;     // names, the small print, or the photo list
};
struct PhotoEntry {
    u32 image;      // anchored at its bottom-left corner
    s32 x, y;       // 16.16
};
struct PhotoName {
    s32 x, y;
    u32 name;       // two lines
};
#pragma pack(pop)
static_assert(sizeof(CreditsPage) == 20 && sizeof(PhotoEntry) == 12 && sizeof(PhotoName) == 12);

enum Kind : s16 { TWO_COLUMN = 0, PHOTOS = 1, LIST = 2, MUSIC = 3, END = 4000 };

constexpr s32 PHOTO_DEPTH = 500, FRAME_DEPTH = 400;
constexpr u32 PHOTO_FLAGS = CreationFlags::SCREEN_LAYOUT;
constexpr s32 CREDITS_LINE_STEP = 22, SMALL_PRINT_LINE_STEP = 17;

// The position and step are set after the style is loaded, so the page's values stand over
// whatever the style brings.
void print_in(Addr style, s32 y, s32 line_step, Addr text, Justify j) {
    load_style(style);
    text_state.cursor_y = y;
    text_state.line_step = line_step;
    print_text(text, j);
}

// The list holds photos, an end word, names and another end word. The first word of each entry is
// tested, so either half may be empty. With two photos the first end word lies at offset 24 and
// the names start at 28.
void photo_page(Addr list, s32 line_step) {
    Addr at = list;
    for (; mem_u32(at) != LIST_END; at += sizeof(PhotoEntry)) {
        const PhotoEntry& e = mem_cref<PhotoEntry>(at);
        const s32 x = fx_int(e.x), y = fx_int(e.y);
        make_object(e.image, x, y, PHOTO_DEPTH, PHOTO_FLAGS, PAGE_OBJECT_ID);
        // The frame's anchor is offset from the photo's: a photo at (100, 200) gets its frame at
        // (75, 190).
        make_object(glob_image(PHOTO_FRAME), x - 25, y - 10, FRAME_DEPTH, PHOTO_FLAGS, PAGE_OBJECT_ID);
    }
    for (at += 4; mem_u32(at) != LIST_END; at += sizeof(PhotoName)) {
        const PhotoName& n = mem_cref<PhotoName>(at);
        load_style(photo_name_style.addr());
        text_state.x_origin = n.x;
        text_state.cursor_y = n.y;
        text_state.line_step = line_step;
        print_text(n.name, Justify::centre);
    }
}

void print_credits_page(const CreditsPage& p) {
    page_heading(p.heading, credits_heading_style.addr());
    switch (p.kind) {
    // Both columns start at the same y with the same step, which keeps each role level with its
    // name; the third line of either is 44 from the first. A role with several names therefore
    // needs blank lines in its own text.
    case TWO_COLUMN:
        print_in(role_style.addr(), p.y, CREDITS_LINE_STEP, p.first, Justify::centre);
        print_in(name_style.addr(), p.y, CREDITS_LINE_STEP, p.second, Justify::centre);
        break;
    case PHOTOS: photo_page(p.second, p.line_step); break;
    case LIST: print_in(name_style.addr(), p.y, CREDITS_LINE_STEP, p.first, Justify::centre); break;
    case MUSIC:
        print_in(music_list_style.addr(), p.y, CREDITS_LINE_STEP, p.first, Justify::centre);
        // Not done through print_in, because the page's y belongs to the song list; only the line
        // step is set here.
        load_style(small_print_style.addr());
        text_state.line_step = SMALL_PRINT_LINE_STEP;
        print_text(p.second, Justify::left);
        break;
    }
}

// Everything but the backdrop, whose blocks lie at depth 0.
void clear_page() {
    obj_delete_where([](const ObjectRecord& o) { return fx_int(o.z) != 0 && (o.id & 0xFFFF) != WIPE_STRIP_ID; });
}

}  // namespace

// r15 = the current page of the order.
Flow attract_credits_next();

// The display goes off before the objects are deleted, so the page isn't seen coming apart.
// attract_credits_next turns it on again once the next page is printed.
STRETCH(attract_credits_polled) {
    display_enabled = 0;
    clear_page();
    R[15] += sizeof(CreditsPage);
    return jump(attract_credits_next);
}
// page_poll takes its tick count in r26. r15 must survive the call, as the page is read from it
// here and advanced afterwards.
STRETCH(attract_credits_poll) {
    R[26] = static_cast<u32>(mem_cref<CreditsPage>(R[15]).poll);
    return call(page_poll, attract_credits_polled);
}
// Together with the 2 ticks before it, this sleep keeps a page up for 32 ticks before the poll
// starts.
STRETCH(attract_credits_held) {
    display_hold_off();
    return proc_sleep(30, attract_credits_poll);
}
STRETCH(attract_credits_next) {
    const CreditsPage& p = mem_cref<CreditsPage>(R[15]);
    // Tested before anything is printed, so an order holding just the end entry returns at once.
    // The companion processes and the objects are cleared before control goes back to the caller.
    if (p.kind == END) {
        R[0] = PAGE_COMPANION_ID;
        proc_kill_class();
        R[0] = 0;
        R[1] = 0xFFFF;
        obj_delete_masked();
        return proc_return();
    }
    print_credits_page(p);
    display_enabled = 1;
    return proc_sleep(2, attract_credits_held);
}
STRETCH(attract_credits_start) {
    start_colour_cycle();
    credits_pass_count += 1;
    // The count has already been raised: going from 0 to 1 picks order_b, and from 1 to 2 order_a.
    R[15] = (credits_pass_count % 2 == 0 ? order_a : order_b).addr();
    return jump(attract_credits_next);
}
// Entry point, called as a subroutine. The layout is built once and stays up under all pages,
// which is why clear_page spares depth 0. The pages then loop through next, held, poll and polled
// until the end entry.
STRETCH(attract_credits_pages) {
    page_reset();
    screen_layout = credits_layout.addr();
    screen_layout_build();
    return proc_sleep(1, attract_credits_start);
}
