// Object lists: every shown thing is an ObjectRecord from a pool of 450.
//
// Objects live in object_list (drawn and moved), sorted by integer depth and
// then integer y, a new object going before others with the same keys; or in
// object_aux_list (neither drawn nor moved); or in the free list. The list
// heads are link words that act as the link of a pseudo-object.
//
// The operations take their arguments and give their results in the
// register file; the table beside each names them.
#pragma once
#include "runtime/image_records.h"
#include "runtime/memory.h"
#include "runtime/scheduler.h"

#pragma pack(push, 1)
struct ObjectRecord {
    u32 link;            // next in its list or the free list, 0 = end
    s32 x_velocity;      // 16.16, added every tick (main list, play not halted)
    s32 y_velocity;
    s32 z_velocity;
    s32 x;               // 16.16 left edge of the image
    s32 y;               // 16.16 top edge; integer word is the second sort key
    s32 z;               // 16.16 depth; integer word is the first sort key
    u32 creation_flags;  // CreationFlags
    u32 draw_control;    // DrawControl
    u32 pixels;          // the image's GraphicsAddress
    u32 size;            // width low 16 bits, height high 16 bits
    u32 palette;         // colour table (Palette reference + 2), 0 = none
    u32 spare;           // "fill colour": never set at creation, not read by drawing
    u32 image;           // ImageHeader (or BackgroundBlockHeader) shown
    u32 id;              // low 16 bits count, widened as signed
    u32 owner;           // ProcessRecord current at creation
    u32 scale_table;     // ScaleTable of a court object, or a signed x offset
    s32 scaled_anchor_x; // 16.16, kept by obj_set_image_scaled
    s32 depth_adjust;    // added to the integer depth by the court projection
    u32 scale_pair;      // two 16-bit scales, or the last projected screen
                         // position (y << 16 | x) of a scaled court object
    u8 reserved[8];      // unused
};

// A frame list: entries ended by a 0 image pointer.
struct FrameListEntry {
    u32 image;  // ImageHeader
    s16 ticks;
};
#pragma pack(pop)
static_assert(sizeof(ObjectRecord) == 88);
static_assert(sizeof(FrameListEntry) == 6);

inline constexpr int OBJECT_COUNT = 450;

// DrawControl: an object's drawing state.
namespace DrawControl {
inline constexpr u32 MODE_MASK = 0x000F;      // 0 = not drawn
inline constexpr u32 MODE_PALETTE = 0x0002;   // drawn through the object's palette
inline constexpr u32 MODE_FLASH = 0x0008;     // drawn through flash_palette
inline constexpr u32 FLIP_X = 0x0010;         // anchors mirror too
inline constexpr u32 FLIP_Y = 0x0020;
inline constexpr u32 KEEP = 0x0040;           // kept by every image change
inline constexpr u32 HEADER_FIELD = CONTROL_FIELD_MASK;  // bits 7-11
inline constexpr u32 HEADER_DEPTH = CONTROL_DEPTH_MASK;  // bits 12-14
inline constexpr u32 CREATION_BIT15 = 0x8000;
}  // namespace DrawControl

// CreationFlags: r5 of the create routines.
namespace CreationFlags {
inline constexpr u32 DRAW_BITS = 0x803F;      // copied into the draw control
inline constexpr u32 MODEL_PART = 0x0040;     // front-end model part
inline constexpr u32 COURT = 0x0100;          // projected through the court perspective
inline constexpr u32 ODD_EVEN_X = 0x0200;     // projected x follows draw_counter's parity
inline constexpr u32 UNSCALED = 0x1000;
inline constexpr u32 SCREEN_FIXED = 0x2000;   // the camera is not subtracted
// The sets most pictures are made with: drawn through the object's palette
// (bit 15 with the palette mode, as the draw control takes them), also
// screen-fixed; the layout lists' and head-up pictures' set carries bit 11
// besides, which nothing reads.
inline constexpr u32 PALETTE = DrawControl::CREATION_BIT15 | DrawControl::MODE_PALETTE;  // 0x8002
inline constexpr u32 SCREEN = SCREEN_FIXED | PALETTE;                                    // 0xA002
inline constexpr u32 SCREEN_LAYOUT = SCREEN | 0x0800;                                    // 0xA802
}  // namespace CreationFlags

// The strips of the screen-transition wipe: only obj_delete_id removes them.
inline constexpr u32 WIPE_STRIP_ID = 0x909;

struct ViewWindow {
    s16 origin_x, origin_y, min_x, min_y, max_x, max_y;
};

extern const Addr object_pool;
extern u32& object_free_list;
extern u32& object_list;       // head node of the main list (drawn and moved)
extern u32& object_aux_list;   // head node of the second list (neither)
extern s32& camera_x;          // 16.16 world position of the screen's top-left
extern s32& camera_y;
extern ViewWindow& view_window;
extern u32& display_hold;      // non-zero: no display list, frames cleared

inline ObjectRecord& obj_record(Addr a) { return mem_ref<ObjectRecord>(a); }
inline s32 obj_widen_id(u32 id) { return static_cast<s16>(id & 0xFFFF); }

// Returns an unlinked record to the free list.
inline void obj_free(Addr obj) {
    obj_record(obj).link = object_free_list;
    object_free_list = obj;
}
// One walk of object_list from its head: unlinks and frees every object that
// match accepts, going on with the object after it.
template <class Match>
void obj_delete_where(Match match) {
    Addr pos = addr_of(object_list);
    for (Addr obj; (obj = mem_u32(pos)) != 0;) {
        if (match(obj_record(obj))) {
            set_u32(pos, obj_record(obj).link);
            obj_free(obj);
        } else {
            pos = obj;
        }
    }
}

// Creation. r0 x, r1 y (16.16, where the anchor lands), r2 ImageHeader,
// r3 integer depth, r5 CreationFlags, r7 ID, r9/r11 x/y velocity.
// r13 = r0 = the object; r2 r3 r5 r9 r11 r15 r25 kept; r1 r29 changed.
// With the pool empty nothing is created and no register changes, but
// obj_create_pal sets r13 = 0.
void obj_create();         // palette from the header
void obj_create_pal();     // palette r4
void obj_create_screen();  // r0 += camera_x, r1 += camera_y unless COURT

// An object from a plain description, for C++ that builds pictures rather
// than passing registers: every register is kept, and when the pool is
// empty nothing is created and 0 comes back (the picture is left out and
// the caller goes on).
struct ObjectSpec {
    s32 x = 0, y = 0;   // 16.16, where the image's anchor lands
    Addr image = 0;     // ImageHeader
    s32 depth = 0;
    u32 flags = 0;      // CreationFlags
    u32 id = 0;
    Addr palette = 0;   // a Palette's count word; 0 takes the header's
    s32 vx = 0, vy = 0;
};
Addr create_object(const ObjectSpec& spec);
// The same at whole pixels (x, y), without velocity.
inline Addr make_object(Addr image, s32 x, s32 y, s32 depth, u32 flags, u32 id, Addr palette = 0) {
    return create_object({fx_make(x), fx_make(y), image, depth, flags, id, palette});
}
// Creations and allocations that found the pool empty since the program
// started: the screens are built to keep within the pool, so the soak tests
// count it.
extern u32 objects_refused;
// For the objects a match cannot be played without (the ball, its shadow,
// the court players' parts): obj, or, when the pool gave none, a fatal
// error naming the ID.
Addr obj_needed(Addr obj, u32 id);

// Deletion.
void obj_delete();          // r0; clears the integer x word
void obj_delete_self();     // r13
void obj_delete_aux();      // r0, from object_aux_list
void obj_delete_class();    // r0 ID, 0x909 spared
void obj_delete_masked();   // r0 ID, r1 bits to ignore, 0x909 spared; r0, r20 set
void obj_delete_id();       // r0 widened ID, 0x909 included
Flow obj_delete_self_and_die();  // process tail: delete r13 and end

// Queries.
void obj_find_masked();     // r0 ID, r1 bits to ignore; r0 := first match or 0; r24
void obj_in_list();         // r0 := r0 if in object_list else 0; r24
void obj_in_window();       // r13; r24 zero when it overlaps view_window

// Images and anchors (object r13).
void obj_anchor_offsets();     // r1 header, r2 size, r5 flags; r9, r11 := anchor << 16
void obj_anchor();             // r0, r1 := anchor of the current image (x mirrored)
void obj_set_image();          // r0 header, r1 draw bits 0-5; r0, r1 := new anchor
void obj_set_image_flags();    // r1 header, r5 draw control
void obj_set_image_control();  // r0 header, r1 whole draw control
void obj_set_image_scaled();   // r0 header, r1 low control byte; r0,r1 new, r2,r3 old

// Frame lists, visibility, motion, set-up.
Flow obj_run_frames_and_die();  // process tail: r13 object, r15 FrameListEntry list
void obj_hide();                // r0
void obj_show();                // r0
void obj_integrate();           // once per tick, unless play_halted
void obj_init();                // empty lists, chain the pool, reset camera and window
void obj_alloc();               // r0 := a free record (owner, scale table cleared) or 0; r24
void obj_insert();              // r0 into object_list; r1 := depth word, r29 := list head

void display_hold_on();
void display_hold_off();
Flow display_hold_wait();       // process-stack subroutine: hold on, sleep 2, return
