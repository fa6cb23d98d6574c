// The record cards after a game: the cards of the players who entered a
// name, shown for a while or until a button.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_pages.h"
#include "frontend/records/record_store.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"

namespace {
const TableName cards_layout("CardsLayout");
constexpr s32 CARDS_PHASE = 4;

// A name counts only for a player whose bit is set in human_mask: with a mask of 5, players 0 and
// 2 are looked at.
bool a_player_has_a_name() {
    for (u32 p = 0; p < 4; ++p)
        if ((human_mask >> p & 1) && record_has_name(mem_cref<PlayerRecord>(in_game_record(p)))) return true;
    return false;
}
}  // namespace

STRETCH(record_cards_done) { return proc_return(); }
STRETCH(record_cards_polled) { return proc_sleep(1, record_cards_done); }
STRETCH(record_cards_held) {
    // The 53 ticks before this take no button, so the cards stand for up to 530 ticks. Either
    // ending goes on the same way.
    R[26] = 477;
    return call(button_wait, record_cards_polled);
}
STRETCH(record_cards_shown) {
    display_hold_off();
    return proc_sleep(53, record_cards_held);
}
STRETCH(record_cards_build) {
    screen_layout = cards_layout.addr();
    screen_layout_build();
    const u32 r25 = R[25];
    for (u32 p : {1u, 2u, 0u, 3u}) {
        // record_card_print finds its player in R25; the old value is put back after the loop.
        R[25] = p;
        record_card_print();
    }
    R[25] = r25;
    return proc_sleep(2, record_cards_shown);
}
STRETCH(record_cards_page) {
    // Tested before page_reset, so a game without named players returns with the processes and the
    // screen untouched.
    if (!a_player_has_a_name()) return proc_return();
    page_reset();
    game_phase = CARDS_PHASE;
    return proc_sleep(2, record_cards_build);
}
