/*
 * Ties the state that the front end's screens share to its storage. Each reference is bound by
 * name to a game variable, so code elsewhere that binds the same name works on the same word. The
 * panel blocks are kept as plain addresses, and the only logic is the lookup of a player's status
 * bar record.
 */
#include "frontend/flow/flow_state.h"

#include "game/court_state.h"

u32& full_game_mask = game_var<u32>("full_game_mask");
s32 (&paid_quarters)[4] = game_var<s32[4]>("paid_quarters");
u32& game_over_screen_skip = game_var<u32>("game_over_screen_skip");
s32& buyin_restart_request = game_var<s32>("buyin_restart_request");
s32& winner_side = game_var<s32>("winner_side");
u32& powerup_entry_active = game_var<u32>("powerup_entry_active");
u32& tournament_mode = game_var<u32>("tournament_mode");
s32& name_entry_open = game_var<s32>("name_entry_open");
const Addr panel_rebuild_list = game_block("panel_rebuild_list", 8 * PANEL_REBUILD_PAIRS);
u32& panel_rebuild_tail = game_var<u32>("panel_rebuild_tail");
const Addr panel_name_slots = game_block("panel_name_slots", 4 * PANEL_NAME_SLOT_SIZE);
// The period plate of the clock panel: one word with the on-court
// period_panel_object, which shows the period and the shot percentage on it.
u32& centre_panel_object = game_var<u32>("period_panel_object");

s32 (&side_controller)[2] = game_var<s32[2]>("side_controller");
s32& join_prompt_partner_off = game_var<s32>("join_prompt_partner_off");
u32 (&join_prompt_objects)[4] = game_var<u32[4]>("join_prompt_objects");
u32 (&quarter_status_objects)[4] = game_var<u32[4]>("quarter_status_objects");

// The mask keeps the result inside the four records: player 5 gets record 1.
Addr status_bar_record(int player) { return status_panels + STATUS_BAR_RECORD_SIZE * static_cast<u32>(player & 3); }
