// StatusBarRecord: each court player's status panel at the top of the
// screen (label, name plate, turbo bar), four of them in status_panels.
// The markers that follow each player on court keep their state here too.
#pragma once
#include <cstddef>

#include "content/table_image.h"
#include "game/court_state.h"

#pragma pack(push, 1)
struct StatusBarRecord {
    u32 label_object;     // panel label (a computer player's panel), 0 none
    u32 word_4;
    s32 turbo_level;      // 0-51; the bar shows StatusBarFrameList entry = level
    s32 drain_countdown;  // turbo steps until the next level is taken
    s32 join_countdown;   // 3500 when the player joins
    u32 word_20;
    u32 panel_object;     // the name plate
    u32 bar_object;       // the turbo bar (63 x 5), 0 none
    u32 word_32;
    s32 refill_delay;     // refill steps to wait before the bar refills
    s32 purchase_count;   // quarters bought
    u32 overhead_marker;  // ObjectRecord of the marker over his head
    s32 turbo_uses;       // turbo steps drained this game
};
#pragma pack(pop)
static_assert(offsetof(StatusBarRecord, turbo_level) == STATUS_TURBO_LEVEL);
static_assert(offsetof(StatusBarRecord, drain_countdown) == 12);
static_assert(offsetof(StatusBarRecord, join_countdown) == 16);
static_assert(offsetof(StatusBarRecord, panel_object) == 24);
static_assert(offsetof(StatusBarRecord, bar_object) == STATUS_BAR_OBJECT);
static_assert(offsetof(StatusBarRecord, refill_delay) == 36);
static_assert(offsetof(StatusBarRecord, purchase_count) == 40);
static_assert(offsetof(StatusBarRecord, overhead_marker) == 44);
static_assert(offsetof(StatusBarRecord, turbo_uses) == 48);
static_assert(sizeof(StatusBarRecord) == STATUS_BAR_RECORD_SIZE);

inline Addr status_bar_addr(int p) { return status_panels + STATUS_BAR_RECORD_SIZE * static_cast<u32>(p & 3); }
inline StatusBarRecord& status_bar(int p) { return mem_ref<StatusBarRecord>(status_bar_addr(p)); }
// The player whose record this is.
inline int status_bar_player(Addr record) { return static_cast<int>(((record - status_panels) / STATUS_BAR_RECORD_SIZE) & 3); }

// Shows the record's level on its bar, when it has one.
void show_turbo_level(StatusBarRecord& r);

// Words of the panels' view cycle, bound by name.
extern s32& panel_hold_timer;   // while above 0 the panels only count it down
extern s32& panel_cycle_timer;
extern s32& panel_cycle_view;   // 0 label view, 1 name view
extern u32 (&panel_name_objects)[4];  // last glyph of a created player's panel name, 0 none
extern u32& join_blocked_mask;  // bit p: player p's panel is not redrawn by the cycle
extern u32& saved_human_mask;   // human_mask when the quarter ended

inline constexpr u32 MARKER_ID = 0x92;

// Labels 40, 35, 37 wide, the name view, the computer player's tag.
inline const TableName status_panel_images("StatusPanelImageList");
