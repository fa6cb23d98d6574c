// The screen-transition wipes: the mode table, the strips' two animation
// frame lists and the nine scripts of eight strips each.
#include <functional>

#include "tools/contentgen/attract/attract.h"

namespace {

// Writes the data of the strip wipes into the image, after the mode words and the frame lists.
// Each script is described by a lambda in build_wipe_tables, which takes the defaults of closing
// or opening for strip i and overrides the fields where that wipe differs; wipe_script calls it
// for the eight strips in turn and serialises the results. The two fast scripts have no companion,
// and the other seven name the fast script of their own direction.
constexpr int kStrips = 8;
constexpr int kScreenX = -6;
int row_y(int i) { return -3 + 32 * i; }

// closing and opening fill this by position, so the field order must match their initialisers; the
// order in the image is set by wipe_script.
struct Item {
    int picture;
    int sx, sy, ex, ey;
    int travel, delay, first_frame;
    const char* routine;
    int start_sound, arrival_sound;  // SoundCallTable numbers, -1 none
};

const int kCloseStart[4] = {68, 72, 74, 70}, kCloseArrival[4] = {186, 187, 190, 191};
const int kOpenStart[4] = {69, 73, 75, 71};

// The start x of 0 is a placeholder that every closing script below replaces. Delays run from 0 to
// 21 in steps of 3, and strips 4-7 reuse the sounds of strips 0-3.
Item closing(int i, int picture, const char* routine) {
    return {picture, 0, row_y(i), kScreenX, row_y(i), 15, 3 * i, 0, routine, kCloseStart[i % 4], kCloseArrival[i % 4]};
}
// Start and end are equal here, so the caller has to change ex or ey for the strip to move.
Item opening(int i, int picture, const char* routine) {
    return {picture, kScreenX, row_y(i), kScreenX, row_y(i), 13, 3 * i, 0, routine, kOpenStart[i % 4], -1};
}

void put_sound(ImageBuilder& img, int n) {
    if (n < 0) img.put_u32(0);
    else img.put_record_ref("SoundCallTable", static_cast<u32>(n));
}

// {u32 companion or 0, 30-byte items, u32 4000}.
void wipe_script(ImageBuilder& img, const char* name, const char* companion, const std::function<Item(int)>& item) {
    img.align(4);
    img.begin_table(name);
    if (companion) img.put_table_ref(companion);
    else img.put_u32(0);
    for (int i = 0; i < kStrips; ++i) {
        const Item it = item(i);
        img.put_record_ref("GlobImageTable", static_cast<u32>(it.picture));
        for (int v : {it.sx, it.sy, it.ex, it.ey}) img.put_s16(static_cast<s16>(v));
        img.put_u16(static_cast<u16>(it.travel));
        img.put_s16(static_cast<s16>(it.delay));
        img.put_s16(static_cast<s16>(it.first_frame));
        img.put_code_ref(it.routine, CodeKind::Routine);
        put_sound(img, it.start_sound);
        put_sound(img, it.arrival_sound);
    }
    // Stands where a ninth item's picture reference would begin.
    img.put_u32(4000);
    img.end_table(name);
}

void frame_list(ImageBuilder& img, const char* name, const std::vector<int>& records) {
    img.align(4);
    img.begin_table(name);
    for (int n : records) {
        img.add_record(name, img.here());
        img.put_record_ref("GlobImageTable", static_cast<u32>(n));
    }
    img.end_table(name);
}

}  // namespace

void build_wipe_tables(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    img.begin_table("WipeModeTable");
    for (u32 v : {0, 0, 0, 1, 1, 0, 1, 1}) img.put_u32(v);
    img.end_table("WipeModeTable");
    // Frames 1-17 and 1-18; entry 0 is the strip's own first picture.
    frame_list(img, "WipeFrameListA", {256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 268, 269, 269, 270, 270});
    frame_list(img, "WipeFrameListB",
               {270, 257, 258, 259, 260, 261, 261, 262, 263, 264, 264, 265, 266, 267, 268, 268, 269, 270, 270});

    const bool even[kStrips] = {true, false, true, false, true, false, true, false};
    wipe_script(img, "FastCloseWipeList", nullptr, [&](int i) {
        Item it = closing(i, 270, "wipe_no_anim");
        it.sx = even[i] ? 400 : -414;
        it.travel = 10;
        it.delay = 0;
        return it;
    });
    wipe_script(img, "FastOpenWipeList", nullptr, [&](int i) {
        Item it = opening(i, 270, "wipe_no_anim");
        it.ex = even[i] ? -414 : 400;
        it.travel = 8;
        it.delay = 0;
        return it;
    });
    wipe_script(img, "TeamSelectCloseWipeList", "FastCloseWipeList", [&](int i) {
        Item it = closing(i, 256, "wipe_anim_a");
        it.sx = even[i] ? 400 : -414;
        return it;
    });
    wipe_script(img, "TeamSelectOpenWipeList", "FastOpenWipeList", [&](int i) {
        Item it = opening(i, 256, "wipe_anim_a");
        it.ex = even[i] ? -414 : 400;
        return it;
    });
    wipe_script(img, "MatchupCloseWipeList", "FastCloseWipeList", [&](int i) {
        Item it = closing(i, 270, "wipe_anim_a");
        it.sx = 400;
        return it;
    });
    wipe_script(img, "StandardOpenWipeList", "FastOpenWipeList", [&](int i) {
        Item it = opening(i, 270, "wipe_anim_a");
        it.ex = -406;
        // Reverses the default order: strip 7 has delay 0 and strip 0 has 21.
        it.delay = 21 - 3 * i;
        return it;
    });
    wipe_script(img, "BuyinCloseWipeList", "FastCloseWipeList", [&](int i) {
        Item it = closing(i, 270, "wipe_anim_b");
        it.sx = kScreenX;
        // -35 is one row pitch above row 0 (-3 - 32); strip 0 starts 6 further out.
        it.sy = i == 0 ? -41 : -35;
        it.delay = 28 - 4 * i;
        it.first_frame = i == 0 ? 1 : 0;
        return it;
    });
    wipe_script(img, "NameEntryCloseWipeList", "FastCloseWipeList", [&](int i) {
        // The middle strips 3 and 4 have no delay and the outermost wait longest, so the rows fill
        // from the centre outwards.
        static const int delays[kStrips] = {15, 10, 5, 0, 0, 5, 10, 15};
        Item it = closing(i, 270, "wipe_anim_b");
        it.sx = kScreenX;
        it.sy = i < 4 ? -41 : 259;
        it.travel = i == 0 ? 13 : 15;
        it.delay = delays[i];
        it.first_frame = i == 0 || i == 7 ? 1 : 0;
        return it;
    });
    wipe_script(img, "NameEntryOpenWipeList", "FastOpenWipeList", [&](int i) {
        Item it = opening(i, 270, "wipe_anim_b");
        // ex stays at kScreenX, so the strips move in y alone, strip 7 first and strip 0 after a
        // delay of 28.
        it.ey = 256;
        it.travel = 15;
        it.delay = 28 - 4 * i;
        return it;
    });
}
