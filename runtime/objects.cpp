/*
 * Manages display objects as fixed pool records that change lists by relinking, without allocating
 * memory. Creation takes a free record, fills it from the register file, places it so that the
 * image's anchor lands on the requested point, and inserts it by depth and y; deletion unlinks it
 * and pushes it back on the free list. Image changes shift the object by the difference between
 * old and new anchor. Arguments and results share R[], so the order of register reads and writes
 * matters. obj_init must chain the pool first, because a zero free list refuses every creation.
 */
#include "runtime/objects.h"

#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/registers.h"

const Addr object_pool = game_block("object_pool", OBJECT_COUNT * sizeof(ObjectRecord));
u32& object_free_list = game_var<u32>("object_free_list");
u32& object_list = game_var<u32>("object_list");
u32& object_aux_list = game_var<u32>("object_aux_list");
s32& camera_x = game_var<s32>("camera_x");
s32& camera_y = game_var<s32>("camera_y");
ViewWindow& view_window = game_var<ViewWindow>("view_window");
u32& display_hold = game_var<u32>("display_hold");

namespace {

// The link is the first word of an ObjectRecord, so a list head's address and a record's address
// both work as a position. Inserting or removing at the front therefore needs no special case.
u32 link_at(Addr pos) { return mem_u32(pos); }
void set_link_at(Addr pos, u32 v) { set_u32(pos, v); }

// 16.16 sums wrap like the machine's adds.
s32 add_wrap(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }
s32 sub_wrap(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)); }

// The record comes back with its old link and field values, so the caller must set whatever it
// relies on. Returns 0 when the list is empty.
Addr take_free() {
    Addr obj = object_free_list;
    if (obj) object_free_list = obj_record(obj).link;
    return obj;
}

// Unlinks obj from the list whose head node is head; false when absent.
bool unlink(Addr head, Addr obj) {
    for (Addr pos = head, next; (next = link_at(pos)) != 0; pos = next) {
        if (next == obj) {
            set_link_at(pos, obj_record(obj).link);
            return true;
        }
    }
    return false;
}

// A zero or unlisted object is ignored, so deleting the same object twice cannot put it on the
// free list twice.
void delete_from(u32& list, Addr obj) {
    if (!obj || !unlink(addr_of(list), obj)) return;
    fx_set_int(obj_record(obj).x, 0);
    obj_free(obj);
}

struct Anchor {
    s32 x, y;  // 16.16
};

// Packs the size as the record holds it: 32 wide by 16 high gives 0x00100020.
u32 header_size(Addr header) {
    const auto& h = mem_cref<ImageHeaderNoPalette>(header);
    return h.width | static_cast<u32>(h.height) << 16;
}

// The anchor of header for a picture of size, mirrored by the flip bits.
Anchor anchor_offsets(Addr header, u32 size, u32 flags) {
    const auto& h = mem_cref<ImageHeaderNoPalette>(header);
    u32 ax = static_cast<u32>(h.anchor_x) << 16;
    u32 ay = static_cast<u32>(h.anchor_y) << 16;
    // Mirroring counts from the opposite edge: width 32 with anchor 10 gives 31 - 10 = 21, then
    // held as 16.16.
    if (flags & DrawControl::FLIP_X) ax = (((size & 0xFFFF) - 1) << 16) - ax;
    if (flags & DrawControl::FLIP_Y) ay = (((size >> 16) - 1) << 16) - ay;
    return {static_cast<s32>(ax), static_cast<s32>(ay)};
}

// The current image's anchor, x mirrored by the draw control, y never.
Anchor current_anchor(const ObjectRecord& o) {
    return anchor_offsets(o.image, o.size, o.draw_control & DrawControl::FLIP_X);
}

// Overwrites the image and size that the old anchor is worked out from, so callers must take that
// anchor first.
void install_image(ObjectRecord& o, Addr header) {
    o.image = header;
    o.size = header_size(header);
    o.pixels = mem_cref<ImageHeaderNoPalette>(header).pixels;
}

// Moves o so that the point at old_anchor stays where it was.
void keep_anchor(ObjectRecord& o, Anchor old_anchor, Anchor new_anchor) {
    // If the anchor column goes from 10 to 14, x changes by 10 - 14 = -4 and the anchor point
    // stays in place.
    o.x = add_wrap(o.x, sub_wrap(old_anchor.x, new_anchor.x));
    o.y = add_wrap(o.y, sub_wrap(old_anchor.y, new_anchor.y));
}

// False when the pool is empty: nothing is created and no register changes.
bool create(Addr palette) {
    Addr obj = take_free();
    if (!obj) {
        ++objects_refused;
        return false;
    }
    ObjectRecord& o = obj_record(obj);
    Addr header = R[2];
    o.scaled_anchor_x = 0;
    o.z_velocity = 0;
    o.depth_adjust = 0;
    o.scale_table = 0;
    o.scale_pair = 0x01000100;
    // Skips the palette's 16-bit count word to reach the colours; 0 must stay 0, as it means no
    // palette.
    o.palette = palette ? palette + 2 : 0;
    fx_set_int(o.z, static_cast<s16>(R[3]));  // the fraction word is left as it was
    o.id = R[7];
    o.x_velocity = static_cast<s32>(R[9]);
    o.y_velocity = static_cast<s32>(R[11]);
    u32 size = header_size(header);
    Anchor a = anchor_offsets(header, size, R[5]);
    // R[0] and R[1] hold the anchor's position, while the record stores the top left corner. Both
    // must be read before R[0] is reused for the object below.
    o.x = sub_wrap(static_cast<s32>(R[0]), a.x);
    o.y = sub_wrap(static_cast<s32>(R[1]), a.y);
    o.size = size;
    o.pixels = mem_cref<ImageHeaderNoPalette>(header).pixels;
    o.creation_flags = R[5];
    o.draw_control = (R[5] & CreationFlags::DRAW_BITS) | mem_cref<ImageHeaderNoPalette>(header).control;
    o.image = header;
    o.owner = R[28];
    R[13] = obj;
    R[0] = obj;
    // Needs the object in R[0], and z and y already set, because they decide its place in the
    // list.
    obj_insert();
    return true;
}

}  // namespace

// An ordinary global outside game_ram, so a restart's clear does not reset the count.
u32 objects_refused = 0;

Addr obj_needed(Addr obj, u32 id) {
    if (!obj) fatalf("Out of display objects: all %d are in use (creating ID 0x%04X)", OBJECT_COUNT, id & 0xFFFF);
    return obj;
}

ROUTINE(obj_create) { create(mem_cref<ImageHeader>(R[2]).palette); }
ROUTINE(obj_create_pal) {
    if (!create(R[4])) R[13] = 0;
}
ROUTINE(obj_create_screen) {
    R[0] += static_cast<u32>(camera_x);
    if (!(R[5] & CreationFlags::COURT)) R[1] += static_cast<u32>(camera_y);
    obj_create();
}

ROUTINE(obj_delete) { delete_from(object_list, R[0]); }
ROUTINE(obj_delete_self) { delete_from(object_list, R[13]); }
ROUTINE(obj_delete_aux) { delete_from(object_aux_list, R[0]); }

ROUTINE(obj_delete_class) {
    // Only the low 16 bits count: 0x00018001 and 0x8001 both widen to 0xFFFF8001 and match.
    s32 key = obj_widen_id(R[0]);
    obj_delete_where([key](const ObjectRecord& o) {
        s32 id = obj_widen_id(o.id);
        return id == key && id != static_cast<s32>(WIPE_STRIP_ID);
    });
}

ROUTINE(obj_delete_masked) {
    // Bits set in R[1] are ignored. With R[0] = 0x0512 and R[1] = 0xFF the key is 0x0500, so IDs
    // 0x0500 to 0x05FF match.
    u32 keep = ~R[1];
    u32 key = static_cast<u32>(obj_widen_id(R[0])) & keep;
    obj_delete_where([key, keep](const ObjectRecord& o) {
        s32 id = obj_widen_id(o.id);
        return (static_cast<u32>(id) & keep) == key && id != static_cast<s32>(WIPE_STRIP_ID);
    });
    R[0] = key;
    R[20] = keep;
}

ROUTINE(obj_delete_id) {
    // The key is not widened here, so for ID 0x8001 the caller must pass 0xFFFF8001; plain 0x8001
    // matches nothing.
    u32 key = R[0];
    obj_delete_where([key](const ObjectRecord& o) { return static_cast<u32>(obj_widen_id(o.id)) == key; });
}

STRETCH(obj_delete_self_and_die) {
    obj_delete_self();
    return proc_kill_self();
}

ROUTINE(obj_find_masked) {
    u32 keep = ~R[1];
    u32 key = static_cast<u32>(obj_widen_id(R[0])) & keep;
    Addr found = 0;
    // The list is in insertion order by depth, then y, so the first match is the one nearest the
    // head. Wipe strips can be found too, unlike in the masked delete.
    for (Addr obj = object_list; obj; obj = obj_record(obj).link)
        if ((static_cast<u32>(obj_widen_id(obj_record(obj).id)) & keep) == key) {
            found = obj;
            break;
        }
    R[0] = found;
    cond_set_value(found);
}

// Compares addresses without reading a record through R[0], so a zero or stale address simply
// gives 0.
ROUTINE(obj_in_list) {
    Addr found = 0;
    for (Addr obj = object_list; obj; obj = obj_record(obj).link)
        if (obj == R[0]) {
            found = obj;
            break;
        }
    R[0] = found;
    cond_set_value(found);
}

ROUTINE(obj_in_window) {
    const ObjectRecord& o = obj_record(R[13]);
    const ViewWindow& w = view_window;
    // All in 16 bits, wrapping as the machine's 16-bit arithmetic does.
    s16 x = static_cast<s16>(fx_int(o.x) - w.origin_x);
    s16 y = static_cast<s16>(fx_int(o.y) - w.origin_y);
    s16 right = static_cast<s16>(x + static_cast<u16>(o.size));
    s16 bottom = static_cast<s16>(y + static_cast<u16>(o.size >> 16));
    // Edges that only touch do not overlap. With min_x = -32, an object at x = -40 that is 8 wide
    // ends at -32 and is outside; 9 wide, it is inside.
    bool overlaps = x < w.max_x && y < w.max_y && right > w.min_x && bottom > w.min_y;
    cond_set_value(overlaps ? 0 : 1);
}

ROUTINE(obj_anchor_offsets) {
    Anchor a = anchor_offsets(R[1], R[2], R[5]);
    R[9] = static_cast<u32>(a.x);
    R[11] = static_cast<u32>(a.y);
}

ROUTINE(obj_anchor) {
    Anchor a = current_anchor(obj_record(R[13]));
    R[0] = static_cast<u32>(a.x);
    R[1] = static_cast<u32>(a.y);
}

ROUTINE(obj_set_image) {
    ObjectRecord& o = obj_record(R[13]);
    Addr header = R[0];
    Anchor before = current_anchor(o);
    install_image(o, header);
    // Bits 7-11 come from the new header and bits 0-5 from R[1]; bit 6 and everything from bit 12
    // up, the depth bits included, stay as they were.
    o.draw_control = (mem_cref<ImageHeaderNoPalette>(header).control & DrawControl::HEADER_FIELD) |
                     (R[1] & 0x3F) | (o.draw_control & 0xFFFFF040u);
    Anchor after = current_anchor(o);
    keep_anchor(o, before, after);
    R[0] = static_cast<u32>(after.x);
    R[1] = static_cast<u32>(after.y);
}

ROUTINE(obj_set_image_flags) {
    ObjectRecord& o = obj_record(R[13]);
    Addr header = R[1];
    u32 control = R[5];
    if (header == o.image && control == o.draw_control) return;
    // The old anchor is mirrored by the new control's flips, not by the object's current ones, so
    // both anchors are measured the same way.
    Anchor before = anchor_offsets(o.image, o.size, control);
    install_image(o, header);
    o.draw_control = control & 0xFFFF;
    keep_anchor(o, before, anchor_offsets(header, o.size, control));
}

ROUTINE(obj_set_image_control) {
    ObjectRecord& o = obj_record(R[13]);
    Addr header = R[0];
    // Flags of 0 leave both anchors unmirrored, whatever flips the old or new draw control holds.
    Anchor before = anchor_offsets(o.image, o.size, 0);
    install_image(o, header);
    o.draw_control = R[1];
    keep_anchor(o, before, anchor_offsets(header, o.size, 0));
}

// The depth-scaled anchor belongs to the court game; it is called by name.
ROUTINE(obj_set_image_scaled) {
    // The arguments are saved first because the called routine answers in R[0] and R[1],
    // overwriting the header and low byte. R[13] is set again before the second call so that it
    // measures the same object with its new image.
    Addr obj = R[13];
    Addr header = R[0];
    u32 low_byte = R[1] & 0xFF;
    call_routine("scaled_image_anchor"_routine);
    Anchor before{static_cast<s32>(R[0]), static_cast<s32>(R[1])};
    ObjectRecord& o = obj_record(obj);
    install_image(o, header);
    o.draw_control = (o.draw_control & 0xFFFFFF00u) | low_byte;
    R[13] = obj;
    call_routine("scaled_image_anchor"_routine);
    Anchor after{static_cast<s32>(R[0]), static_cast<s32>(R[1])};
    keep_anchor(o, before, after);
    o.scaled_anchor_x = after.x;
    R[2] = static_cast<u32>(before.x);
    R[3] = static_cast<u32>(before.y);
}

STRETCH(obj_run_frames_and_die) {
    Addr header = mem_u32(R[15]);
    if (!header) return jump(obj_delete_self_and_die);
    s16 ticks = mem_s16(R[15] + 4);
    // Steps past the 6-byte entry before sleeping, so the process wakes in this same routine at
    // the next frame. The zero image that ends the list deletes the object and ends the process.
    R[15] += sizeof(FrameListEntry);
    R[1] = header;
    R[5] = obj_record(R[13]).draw_control;
    obj_set_image_flags();
    return proc_sleep(static_cast<u32>(static_cast<s32>(ticks)), obj_run_frames_and_die);
}

// Mode 0 stops the drawing only; the object stays in its list and keeps moving.
ROUTINE(obj_hide) {
    ObjectRecord& o = obj_record(R[0]);
    o.draw_control &= ~DrawControl::MODE_MASK;
}

ROUTINE(obj_show) {
    ObjectRecord& o = obj_record(R[0]);
    // The mode in use before hiding is not remembered: an object that was flashing comes back in
    // palette mode.
    o.draw_control = (o.draw_control & ~DrawControl::MODE_MASK) | DrawControl::MODE_PALETTE;
}

ROUTINE(obj_integrate) {
    if (play_halted) return;
    // Changes positions without relinking, so this walk does not renew the sort order. Objects in
    // object_aux_list are not visited.
    for (Addr obj = object_list; obj; obj = obj_record(obj).link) {
        ObjectRecord& o = obj_record(obj);
        o.z = add_wrap(o.z, o.z_velocity);
        o.y = add_wrap(o.y, o.y_velocity);
        o.x = add_wrap(o.x, o.x_velocity);
    }
}

ROUTINE(obj_init) {
    object_list = 0;
    object_aux_list = 0;
    for (int i = 0; i < OBJECT_COUNT; ++i) {
        Addr a = object_pool + i * sizeof(ObjectRecord);
        // Each record links to the next in memory and the last to 0. Both lists are dropped
        // without a walk, so object addresses held from before are no longer valid.
        obj_record(a).link = i + 1 < OBJECT_COUNT ? a + sizeof(ObjectRecord) : 0;
    }
    object_free_list = object_pool;
    camera_x = 0;
    camera_y = 0;
    view_window = ViewWindow{0, 0, -32, -1, 432, 254};
}

// The record is in no list yet and, apart from owner and scale_table, still holds old values. The
// caller must fill it before inserting it.
ROUTINE(obj_alloc) {
    Addr obj = take_free();
    if (obj) {
        obj_record(obj).owner = 0;
        obj_record(obj).scale_table = 0;
    } else {
        ++objects_refused;
    }
    R[0] = obj;
    cond_set_value(obj);
}

ROUTINE(obj_insert) {
    Addr obj = R[0];
    ObjectRecord& o = obj_record(obj);
    s16 depth = fx_int(o.z);
    s16 y = fx_int(o.y);
    Addr head = addr_of(object_list);
    Addr pos = head;
    for (Addr next; (next = link_at(pos)) != 0; pos = next) {
        const ObjectRecord& n = obj_record(next);
        s16 nd = fx_int(n.z);
        // Equal keys stop the search, so the new object goes in front. At one depth with y values
        // 10 and 20, a new 15 lands between them and a new 20 before the old 20.
        if (nd > depth || (nd == depth && fx_int(n.y) >= y)) break;
    }
    // The object must not be in a list already, since its link is overwritten here.
    o.link = link_at(pos);
    set_link_at(pos, obj);
    R[1] = static_cast<u32>(static_cast<s32>(depth));
    R[29] = head;
}

Addr create_object(const ObjectSpec& s) {
    const KeptRegisters kept;
    R[13] = 0;  // stays 0 when the pool is empty
    R[0] = static_cast<u32>(s.x);
    R[1] = static_cast<u32>(s.y);
    R[2] = s.image;
    R[3] = static_cast<u32>(s.depth);
    R[4] = s.palette;
    R[5] = s.flags;
    R[7] = s.id;
    R[9] = static_cast<u32>(s.vx);
    R[11] = static_cast<u32>(s.vy);
    if (s.palette) obj_create_pal();
    else obj_create();
    // The result is copied out before kept goes out of scope, so the caller gets the object
    // although its own registers are preserved.
    return R[13];
}

ROUTINE(display_hold_on) { display_hold = 1; }
ROUTINE(display_hold_off) { display_hold = 0; }

STRETCH(display_hold_wait_done) { return proc_return(); }
// The hold is still on when the caller resumes after two ticks; display_hold_off has to end it.
STRETCH(display_hold_wait) {
    display_hold_on();
    return proc_sleep(2, display_hold_wait_done);
}
