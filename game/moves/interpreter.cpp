/*
 * Plays a court player's move as a timed script of frames and commands. Starting a sequence picks
 * the script for the player's facing octant and sets the countdown in R25 to 1; each tick the step
 * lowers it, and at zero reads entries until one shows a frame and sets a new countdown. Commands
 * and end routines run inside that loop and steer it through R12 or by starting another sequence.
 * The script position lives in the PlayerProcess found through R28, while image, scale and place
 * go to the body object in R13.
 */
#include "game/moves/interpreter.h"

#include "content/roster_records.h"
#include "content/scale_tables.h"
#include "content/table_image.h"
#include "game/ball/passing.h"
#include "game/court_state.h"
#include "game/moves/move_formats.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName sequence_table("SequenceTable");
constexpr s32 TIPOFF_STANCE = 55;
constexpr s32 SMALL_PLAYERS_TABLE = 124;
// A script that reads this many entries in one step without reaching a
// frame is going round in circles (an empty script whose routine starts
// nothing, a jump onto itself).
constexpr int MAX_SCRIPT_ENTRIES_PER_STEP = 512;

// The head view that a body frame names, on the head object.
void show_head_view(const PlayerProcess& pp, const ObjectRecord& o, Addr frame) {
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(frame);
    if (!pp.head_object) return;
    if (f.head_view < 0 || f.head_view > 16) fatalf("Player frame 0x%08X names head view %d", frame, f.head_view);
    ObjectRecord& head = obj_record(pp.head_object);
    const Addr list = mem_cref<PlayerRosterRecord>(pp.attributes).head_list;
    const Addr view = mem_u32(list + 4 * f.head_view);
    const auto& vh = mem_cref<ImageHeaderNoPalette>(view);
    head.image = view;
    head.size = vh.width | u32(vh.height) << 16;
    head.pixels = vh.pixels;
    head.depth_adjust = -f.head_depth_offset;
    // The flip starts from the body's, so the body's draw control must be set first. The mirror
    // bit reverses it: a mirrored head on a flipped body ends up unflipped.
    u32 flip = o.draw_control & DrawControl::FLIP_X;
    if (f.flags & FRAME_HEAD_MIRROR) flip ^= DrawControl::FLIP_X;
    head.draw_control = (head.draw_control & ~DrawControl::FLIP_X) | flip;
}

// Shows the frame entry at pos: the countdown, the ball point, the image
// with the feet kept in place, and the head view.
void show_frame(PlayerProcess& pp, Addr pos) {
    const s16 ticks = mem_s16(pos);
    const Addr frame = mem_u32(pos + 2);
    // The mask touches bit 4 alone, turning 0x0002 into 0x0012 and back; bit 15 passes through for
    // the ball point test below.
    const u16 draw = mem_u16(pos + 6) ^ static_cast<u16>(pp.flip_mask);
    const Addr body = R[13];
    R[25] = static_cast<u32>(ticks);
    pp.script_pos = pos + FRAME_ENTRY_SIZE;
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(frame);
    pp.ball_depth_offset = f.ball_depth_offset;
    R[0] = frame;
    R[1] = draw & 0xFF;
    player_set_frame();
    R[13] = body;
    scaled_ball_point();
    pp.ball_point_x = static_cast<s32>(R[0]);
    pp.ball_point_y = (draw & 0x8000) ? BALL_POINT_NONE : fx_int(static_cast<s32>(R[1]));

    ObjectRecord& o = obj_record(body);
    // On the floor y is pinned so that y plus anchor_y is 0, which overrides the y shift
    // player_set_frame just made and needs the anchor_y it set.
    if (pp.airborne == 0) {
        o.y = fx_make(-pp.anchor_y);
        if (ticks >= HOLD_TICKS) R[25] = HOLD_ON_FLOOR;
    }
    show_head_view(pp, o, frame);
}

}  // namespace

void player_head_from_frame(Addr player_rec, Addr body) {
    const ObjectRecord& o = obj_record(body);
    // The body's image serves as the frame because player_set_frame stores the frame's address
    // there.
    show_head_view(player_data(player_rec), o, o.image);
}

Addr sequence_header(s32 seq) {
    if (seq < 1 || seq >= SEQUENCE_COUNT) fatalf("Move sequence %d does not exist", seq);
    const Addr h = mem_u32(sequence_table.addr() + 4 * seq);
    if (!h) fatalf("Move sequence %d has no header", seq);
    return h;
}

ROUTINE(anim_start_sequence) {
    PlayerProcess& pp = current_player();
    s32 seq = static_cast<s32>(R[0]);
    if (seq == TIPOFF_STANCE && (team_scores[0] != 0 || team_scores[1] != 0)) seq = 1;
    const MoveSequence& h = mem_cref<MoveSequence>(sequence_header(seq));
    // Compared before pp.sequence is overwritten, so restarting the catch jump does not count as
    // leaving it.
    if (pp.sequence == CATCH_JUMP && seq != CATCH_JUMP) catch_jump_left(R[28]);
    pp.sequence = seq;
    pp.sequence_flags = h.flags;
    if (h.flags & SeqFlag::DRIBBLING) {
        // Only 0 becomes 1 here; a state already running, or -1 from an earlier move, is kept.
        if (pp.dribble_state == 0) pp.dribble_state = 1;
    } else if (pp.dribble_state != 0) {
        pp.dribble_state = -1;
    }
    pp.sequence_routine = h.routine;
    pp.octant = octant_of(static_cast<s32>(R[11]));
    // Octants 5 to 7 are drawn flipped. Facing 100 gives (100 + 8) >> 4 = 6, so its frames get the
    // mask; facing 40 gives 3 and does not.
    pp.flip_mask = pp.octant >= 5 ? FLIP_MASK : 0;
    pp.script_start = pp.script_pos = h.scripts[pp.octant];
    // The next anim_step lowers this to 0 and reads the first entry at once.
    R[25] = 1;
}

Addr start_sequence(s32 seq, s32 facing) {
    R[0] = static_cast<u32>(seq);
    R[11] = static_cast<u32>(facing);
    anim_start_sequence();
    return current_player().script_start;
}

ROUTINE(anim_step) {
    if (--R[25] != 0) return;
    const Addr proc = R[28], body = R[13];
    PlayerProcess& pp = player_data(proc);
    Addr pos = pp.script_pos;
    for (int n = 0; n < MAX_SCRIPT_ENTRIES_PER_STEP; ++n) {
        const s16 kind = mem_s16(pos);
        if (kind > 0) return show_frame(pp, pos);
        if (kind < 0) {
            const CodeRef routine = mem_u32(pos + 2);
            R[0] = routine;
            // For a command at 100 the arguments start at 106. A routine that leaves R12 alone
            // therefore has no arguments, and one that jumps puts its target there.
            R[12] = pos + COMMAND_ENTRY_SIZE;
            call_routine(routine);
            pos = R[12];
        } else {
            if (pp.sequence_routine) {
                R[0] = pp.sequence_routine;
                call_routine(pp.sequence_routine);
            }
            pos = pp.script_start;  // read after the routine: it may have started another move
        }
        // The routine may have left other values in these registers, and the next one relies on
        // both.
        R[28] = proc;
        R[13] = body;
    }
    fatalf("Move sequence %d (octant %d) reads %d script entries without reaching a frame", pp.sequence,
           pp.octant, MAX_SCRIPT_ENTRIES_PER_STEP);
}

ROUTINE(player_set_frame) {
    const Addr obj = R[13], frame = R[0];
    const u32 draw_byte = R[1] & 0xFF;
    // Taken while the old image and scale are still in place; measured any later, the shift below
    // would be lost.
    const ScaledPoint before = scaled_anchor_of(obj);
    ObjectRecord& o = obj_record(obj);
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(frame);
    o.image = frame;
    o.size = f.image.width | u32(f.image.height) << 16;
    o.pixels = f.image.pixels;
    o.draw_control = (o.draw_control & ~0xFFu) | draw_byte;
    PlayerProcess& pp = current_player();
    Addr table = powerup_small_players ? scale_table_n(SMALL_PLAYERS_TABLE)
                                       : mem_cref<PlayerRosterRecord>(pp.attributes).scale_table;
    if (f.flags & FRAME_ENLARGED) table += SCALE_SET2_OFFSET * sizeof(ScaleTable);
    o.scale_table = table;
    const ScaledPoint after = scaled_anchor_of(obj);
    o.scaled_anchor_x = after.x;
    pp.anchor_y = fx_int(after.y);
    // Moves the object by the change in its scaled anchor, so the anchor point stays put on the
    // court: from 40 to 44, x drops by 4.
    o.x += before.x - after.x;
    o.y += before.y - after.y;
}
