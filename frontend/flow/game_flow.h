// The entries of the game flow that its files hand over to each other:
// the start buttons, the pre-game flow and its companion processes, match
// creation and the status-panel builders.
#pragma once
#include "runtime/scheduler.h"

// Start buttons and buying in.
void buy_quarter(int player);        // counts one purchase
void reset_panel_timer(Addr record); // a StatusBarRecord of a player who just bought in
Flow back_to_attract();              // the game flow ends: the attract sequence again

// The pre-game screens: a sleeping subroutine returning r0 = 0 to play.
Flow pregame_flow();
Flow full_game_watcher();            // process, ID 0
Flow join_quarter_status_process();
Flow join_four_prompts_process();
Flow select_side_controller_process();
void select_update_side_controllers();

// Match creation: the process becomes player 0's at its end.
Flow match_start();
Flow rebuild_player_panel();         // process: r13 = player, r26 = StatusBarRecord
Flow rebuild_queued_panels();        // process
void create_layout_objects();        // r26 = LayoutList, r15 = where the objects go
void print_panel_name(u32 glyph_id, int player, Addr panel);
void panel_print_centred(u32 glyph_id, Addr panel, Addr slot);
