// The highlights page: ten pairs of big words, each flashed in, held and
// dropped out of the bottom of the screen.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/widgets/widgets.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "text/text.h"

namespace {

const TableName words("HighlightWordList");
const TableName title_text("HighlightsTitleText");
const TableName highlights_title_style("HighlightsTitleStyle");
const TableName upper_style("HighlightsUpperStyle");
const TableName lower_style("HighlightsLowerStyle");

constexpr u32 WORD_ID = 0x708;
constexpr u32 FLASH_PALETTE = 5, WORD_PALETTE = 568;
// The block holds one word more than this, so a full list of 64 glyphs still has room for its
// closing 0.
constexpr u32 FLASH_LIST_SIZE = 64;

// The glyphs of the words on screen, 0-ended.
const Addr highlight_word_list = game_block("highlight_word_list", 4 * (FLASH_LIST_SIZE + 1));

// The 2 added steps over the colour count at the head of a palette, so that the objects point at
// the colours themselves.
void colour_words(u32 palette) {
    const Addr colours = palette_entry(palette) + 2;
    for (Addr at = highlight_word_list; mem_u32(at); at += 4) obj_record(mem_u32(at)).palette = colours;
}

}  // namespace

// Three flashes: the flash palette for 3 ticks, the words' own for 5.
// r15 counts them.
Flow highlight_flash_on();
// Three rounds of 3 and 5 ticks make 24 ticks. That is less than the 40 the page sleeps before it
// can drop the words, so the list is out of use before its objects are deleted.
STRETCH(highlight_flash_next) {
    if (--R[15] == 0) return proc_kill_self();
    return jump(highlight_flash_on);
}
STRETCH(highlight_flash_off) {
    colour_words(WORD_PALETTE);
    return proc_sleep(5, highlight_flash_next);
}
STRETCH(highlight_flash_on) {
    colour_words(FLASH_PALETTE);
    return proc_sleep(3, highlight_flash_off);
}
// Gathers the word glyphs once at the start, so they must already be printed when this process
// first runs. Objects past the 64th keep their colour.
STRETCH(highlight_flash_process) {
    u32 n = 0;
    for (Addr o = object_list; o && n < FLASH_LIST_SIZE; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == WORD_ID) set_u32(highlight_word_list + 4 * n++, o);
    set_u32(highlight_word_list + 4 * n, 0);
    R[15] = 3;
    return jump(highlight_flash_on);
}

// r15 = the current pair.
Flow attract_highlights_pair();

STRETCH(attract_highlights_end) {
    R[0] = PAGE_COMPANION_ID;
    proc_kill_class();
    return proc_return();
}
STRETCH(attract_highlights_dropped) {
    delete_objects(WORD_ID);
    // A pair is two text addresses of 4 bytes each, upper word first, so 8 leads to the next pair.
    R[15] += 8;
    return jump(attract_highlights_pair);
}
STRETCH(attract_highlights_polled) {
    if (R[0]) return jump(attract_highlights_end);  // a button ends the page, the words stay
    for (Addr o = object_list; o; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == WORD_ID) obj_record(o).y_velocity = fx_make(15);
    // The words fall on their own velocity during this sleep; deleting them at once would cut the
    // fall short.
    return proc_sleep(17, attract_highlights_dropped);
}
// The 40 ticks before this take no button, so a pair stands for up to 93 ticks. page_poll leaves
// its answer in R0 for attract_highlights_polled.
STRETCH(attract_highlights_held) {
    R[26] = 53;
    return call(page_poll, attract_highlights_polled);
}
STRETCH(attract_highlights_pair) {
    // Looks at the first word of the next pair. The last pair must be known beforehand, since it
    // is neither polled nor dropped: it stands for 106 ticks and the page ends with it on screen.
    const bool last = mem_u32(R[15] + 8) == LIST_END;
    load_style(upper_style.addr());
    // WORD_ID ties the glyphs together: the flash, the drop and the deletion all find the words by
    // it.
    text_state.glyph_id = WORD_ID;
    print_text(mem_u32(R[15]), Justify::centre);
    load_style(lower_style.addr());
    text_state.glyph_id = WORD_ID;
    print_text(mem_u32(R[15] + 4), Justify::centre);
    spawn_process(PAGE_COMPANION_ID, highlight_flash_process);
    if (last) return proc_sleep(106, attract_highlights_end);
    return proc_sleep(40, attract_highlights_held);
}
STRETCH(attract_highlights_shown) {
    display_hold_off();
    R[15] = words.addr();
    return jump(attract_highlights_pair);
}
STRETCH(attract_highlights_built) {
    screen_layout = highlights_page_layout.addr();
    screen_layout_build();
    R[0] = 1;
    frontend_backdrop();
    load_style(highlights_title_style.addr());
    print_text(title_text.addr(), Justify::centre);
    display_enabled = 1;
    return proc_sleep(2, attract_highlights_shown);
}
STRETCH(attract_highlights_page) {
    page_reset();
    return proc_sleep(1, attract_highlights_built);
}
