// Pages laid over a match without ending it: the match's processes and
// objects are set aside (frozen), the page runs on fresh lists, and the
// match is put back as it was. Also the coaching-tip pages.
#pragma once
#include "runtime/scheduler.h"

#pragma pack(push, 1)
struct OverlayPlayerSave {
    u32 proc;          // player_procs entry
    u32 object;        // player_objects entry
    u16 control_word;  // control_words entry
    u32 switch_word;   // switch_words entry
};
struct OverlaySave {
    u32 object_list, object_aux_list;
    s32 camera_x, camera_y;
    u32 match_display, court_shown;
    s32 game_phase;
    OverlayPlayerSave players[4];
};
#pragma pack(pop)
static_assert(sizeof(OverlayPlayerSave) == 14 && sizeof(OverlaySave) == 28 + 4 * 14);

extern OverlaySave& overlay_save;
extern u32& overlay_saved_procs;  // the frozen processes, chained through their links

void hud_remove();
void overlay_freeze();
void overlay_restore();
// Frees the processes of a frozen match that will not be restored (a game
// that ended inside an overlay); nothing when none is frozen.
void overlay_discard();

Flow coaching_tips_page();     // sleeping subroutine; r0 := 1 when a button ended it
Flow attract_coaching_tips();
Flow period_break_tips();
Flow create_info_page();
