// The test's ball process: gravity and the floor for a loose ball, and the
// contact test, once a tick of play; and the possession words that the
// player tick keeps in step with ball_holder (so the holder's hand carries
// the ball).
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "tests/game/passing/passing_fixture.h"

STRETCH(test_ball_tick) {
    if (!play_halted && ball_object) {
        ObjectRecord& b = obj_record(ball_object);
        if (violation_delay > 0) violation_delay -= 1;
        if (ball_holder < 0) {
            const s32 bottom = fx_int(b.y) + static_cast<s32>(b.size >> 16);
            if (bottom >= 0 && b.y_velocity > 0) {
                b.y = fx_make(-static_cast<s32>(b.size >> 16));
                b.y_velocity = -(b.y_velocity - (b.y_velocity >> 2));
                R[0] = 0;
                players_set_contact_lockout();
            }
            b.y_velocity += 0x2600;
        }
        if (contact_block_timer == 0) {
            R[13] = ball_object;
            ball_check_player_contact();
        }
        for (int q = 0; q < 4; ++q)
            if (player_procs[q])
                player_data(player_procs[q]).possession = ball_holder == q ? 1 : ball_holder == (q ^ 1) ? -1 : 0;
    }
    return proc_sleep(1, test_ball_tick);
}
