// The title page and the three legal pages.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_text.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "text/text.h"

namespace {

const TableName title_layout("TitleLayout");
const TableName legal_pages("LegalPageList");

#pragma pack(push, 1)
struct LegalPage {
    u32 text;   // PrintString
    u32 logo;   // ImageHeader
    s32 x, y;   // where the logo's anchor lands
    u32 style;  // TextStyle
};
#pragma pack(pop)
static_assert(sizeof(LegalPage) == 20);

constexpr u32 LEGAL_PAGES = 3;
constexpr s32 LEGAL_LOGO_DEPTH = 20000;
constexpr u32 LEGAL_LOGO_FLAGS = 0x8802;
constexpr s32 LEGAL_LINE_STEP = 11;

}  // namespace

// Title: the picture for 318 ticks or until a button.
STRETCH(attract_title_end) {
    proc_kill_all();
    return proc_return();
}
STRETCH(attract_title_polled) {
    R[0] = PAGE_COMPANION_ID;
    proc_kill_class();
    return proc_sleep(40, attract_title_end);
}
STRETCH(attract_title_show) {
    screen_layout = title_layout.addr();
    screen_layout_build();
    display_enabled = 1;
    display_hold_off();
    R[26] = 318;
    return call(page_poll, attract_title_polled);
}
STRETCH(attract_title_page) {
    page_reset();
    return proc_sleep(2, attract_title_show);
}

// Legal pages: r15 counts the pages. Each shows 53 ticks, then polls up to
// 53 more; a button cuts only that page.
Flow attract_legal_next();

STRETCH(attract_legal_cleared) {
    delete_objects(PAGE_OBJECT_ID);
    delete_objects(TEXT_GLYPH_ID);
    ++R[15];
    return jump(attract_legal_next);
}
STRETCH(attract_legal_polled) { return proc_sleep(40, attract_legal_cleared); }
STRETCH(attract_legal_shown) {
    R[26] = 53;
    return call(page_poll, attract_legal_polled);
}
STRETCH(attract_legal_held) {
    display_hold_off();
    return proc_sleep(53, attract_legal_shown);
}
STRETCH(attract_legal_next) {
    if (R[15] >= LEGAL_PAGES) return proc_return();
    const LegalPage& p = mem_cref<LegalPage>(table_record(legal_pages.name(), R[15]));
    load_style(p.style);
    text_state.line_step = LEGAL_LINE_STEP;
    print_text(p.text, Justify::centre);
    make_object(p.logo, p.x, p.y, LEGAL_LOGO_DEPTH, LEGAL_LOGO_FLAGS, PAGE_OBJECT_ID);
    display_enabled = 1;
    return proc_sleep(2, attract_legal_held);
}
STRETCH(attract_legal_start) {
    R[15] = 0;
    return jump(attract_legal_next);
}
STRETCH(attract_legal_pages) {
    page_reset();
    return proc_sleep(2, attract_legal_start);
}
