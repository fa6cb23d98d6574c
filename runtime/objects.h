// Object lists: every shown thing is an ObjectRecord from a pool of 450.
#pragma once
#include "runtime/memory.h"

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
    u32 spare;           // not read by drawing
    u32 image;           // ImageHeader (or BackgroundBlockHeader) shown
    u32 id;              // low 16 bits count, widened as signed
    u32 owner;           // ProcessRecord current at creation
    u32 scale_table;     // ScaleTable of a court object, or a signed x offset
    s32 scaled_anchor_x; // 16.16
    s32 depth_adjust;    // added to the integer depth by the court projection
    u32 scale_pair;      // two 16-bit scales, or the last projected screen position
    u8 reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(ObjectRecord) == 88);

inline constexpr int OBJECT_COUNT = 450;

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
extern u32& display_hold;

inline ObjectRecord& obj_record(Addr a) { return mem_ref<ObjectRecord>(a); }

// Empties both lists, chains the pool into the free list, resets the camera
// and the view window.
void obj_init();
