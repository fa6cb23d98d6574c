// The tables of the ball's spin, the effects, the crowd flashes, team fire
// and the banners, the markers and status panels, and the screen bounce.
#include <cmath>

#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/clock/clock_art.h"
#include "tools/contentgen/fx/fx_art.h"
#include "tools/contentgen/text/fonts.h"

namespace fx_records {
namespace {

// A FrameListEntry list of EffectImageTable images {image, ticks}.
struct Frame {
    // The ticks are written as a signed 16-bit word after the image reference, so they must fit
    // that range.
    int image, ticks;
};
// Writes the frames in order, then a 32-bit zero where the next image reference would stand. An
// empty vector gives a table holding just that zero.
void effect_frames(ImageBuilder& img, const char* name, const std::vector<Frame>& frames) {
    img.begin_table(name);
    for (const Frame& f : frames) {
        img.put_record_ref("EffectImageTable", static_cast<u32>(f.image));
        img.put_s16(static_cast<s16>(f.ticks));
    }
    img.put_u32(0);
    img.end_table(name);
}
// Expands runs of {count, ticks} into single frames. The image number carries on from one run to
// the next: first 23 with {1,1}, {6,2}, {3,3} gives image 23 for 1 tick, 24-29 for 2 and 30-32 for
// 3.
std::vector<Frame> timed_frames(int first, const std::vector<std::pair<int, int>>& counts_and_ticks) {
    std::vector<Frame> v;
    for (auto [count, ticks] : counts_and_ticks)
        for (int i = 0; i < count; ++i) v.push_back({first++, ticks});
    return v;
}

// A flame list: the first image, then items of a tick word (negative with a
// palette to take: its low byte is the count) and the next image, 0 ending.
struct FlameItem {
    // Ticks share a word with the palette flag, so they must fit the low byte when palette_from is
    // set.
    int image, ticks, palette_from;  // palette_from: the EffectImageTable image whose palette to take, -1 none
};
// The items must not be empty, because front() is read before the loop. Each item's image is
// written ahead of its tick word: the first one here, the others at the tail of the item before.
void flame_list(ImageBuilder& img, const char* name, const std::vector<FlameItem>& items) {
    img.begin_table(name);
    img.put_record_ref("EffectImageTable", static_cast<u32>(items.front().image));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FlameItem& it = items[i];
        if (it.palette_from >= 0) {
            // The top bit makes the word negative, which marks the palette reference that follows
            // it; 2 ticks become 0x8002.
            img.put_u16(static_cast<u16>(0x8000 | it.ticks));
            img.put_record_ref("PaletteTable", static_cast<u32>(effect_palette(it.palette_from)));
        } else {
            img.put_s16(static_cast<s16>(it.ticks));
        }
        // The last item has no successor, so a zero stands in the image's place and ends the list.
        if (i + 1 < items.size()) img.put_record_ref("EffectImageTable", static_cast<u32>(items[i + 1].image));
        else img.put_u32(0);
    }
    img.end_table(name);
}

}  // namespace
}  // namespace fx_records

// Tables that others point into are laid out first: the spin lists before the spin table, the
// flame lists before the flame table, the strings before the prefix list.
void build_fx_tables(Gen& g) {
    using namespace fx_records;
    ImageBuilder& img = g.img;
    img.align(4);

    // --- The ball: spin lists by depth step, for the three sets, and the shadows.
    img.begin_table("BallSpinLists");
    for (int set = 0; set < 3; ++set)
        for (int l = 0; l < BALL_LISTS; ++l) {
            // Records are numbered set * 8 + l, which the spin table below relies on.
            img.add_record("BallSpinLists", img.here());
            for (int k : ball_list_frames(set, l)) {
                img.put_record_ref("BallImageTable", static_cast<u32>(k));
                // With 30 images to a list at 2 ticks each, a whole list lasts 60 ticks.
                img.put_s16(2);
            }
            img.put_u32(0);
        }
    img.end_table("BallSpinLists");
    img.begin_table("BallSpinTable");  // normal, fire, alternate: 18 steps each
    for (int set = 0; set < 3; ++set)
        for (int s = 0; s < BALL_STEPS; ++s) {
            img.add_record("BallSpinTable", img.here());
            // The 18 depth steps share 8 lists, so several steps can point at one list. List 3 of
            // the fire set (1) is record 1 * 8 + 3 = 11.
            img.put_u32(img.record_addr("BallSpinLists", static_cast<u32>(set * BALL_LISTS + ball_list_of_step(s))));
        }
    img.end_table("BallSpinTable");
    img.begin_table("BallShadowTable");
    // One run of 18 steps serves all three ball sets, as the shadow does not depend on the set.
    for (int s = 0; s < BALL_STEPS; ++s) {
        img.add_record("BallShadowTable", img.here());
        img.put_record_ref("ShadowImageTable", static_cast<u32>(ball_shadow_of_step(s)));
    }
    img.end_table("BallShadowTable");

    // --- One-shot effects.
    effect_frames(img, "SparkFrameListA", timed_frames(23, {{1, 1}, {6, 2}, {3, 3}}));
    effect_frames(img, "SparkFrameListB", timed_frames(33, {{7, 2}, {4, 3}}));
    effect_frames(img, "FireTakeoffFrameList", timed_frames(0, {{1, 1}, {6, 2}, {4, 3}, {2, 4}}));
    effect_frames(img, "TakeoffPuffFrameList", timed_frames(13, {{1, 1}, {6, 2}, {3, 3}}));
    // Builds a flame from the images in twos at 2 ticks each, then every image from first_one to
    // 58 at 1 tick. Each pair in changes is matched by image number, not by position; a pair whose
    // image is not in the list has no effect.
    auto flames = [](std::vector<int> twos, int first_one, std::vector<std::pair<int, int>> changes) {
        std::vector<FlameItem> v;
        for (int i : twos) v.push_back({i, 2, -1});
        for (int i = first_one; i <= 58; ++i) v.push_back({i, 1, -1});
        for (auto [image, palette] : changes)
            for (FlameItem& it : v)
                if (it.image == image) it.palette_from = palette;
        return v;
    };
    // Images 46-51 take 12 ticks and 52-58 take 7, 19 in all. Image 47 switches to the palette of
    // 49, and image 50 to that of 51.
    flame_list(img, "FlameFrameListA", flames({46, 47, 48, 49, 50, 51}, 52, {{47, 49}, {50, 51}}));
    flame_list(img, "FlameFrameListB", flames({45, 48, 49, 50, 51, 52, 53}, 54, {{48, 51}}));
    flame_list(img, "FlameFrameListC", flames({44, 47, 48, 49, 50, 51, 52}, 53, {{47, 47}, {50, 51}}));
    flame_list(img, "FlameFrameListD", flames({44, 48, 49, 50, 51, 52, 53}, 54, {{48, 50}, {51, 51}}));
    img.begin_table("FlameListTable");  // normal fire ball 0-3, team fire 4-7
    // Each letter picks a list by the last letter of its name, so normal fire gets A, B, A, D and
    // team fire C, B, C, C. Every letter used here needs a FlameFrameList table.
    for (char l : std::string("ABADCBCC")) {
        img.add_record("FlameListTable", img.here());
        img.put_table_ref(std::string("FlameFrameList") + l);
    }
    img.end_table("FlameListTable");
    static const u16 flame_steps[40] = {0x308, 0x2FD, 0x2F3, 0x2E9, 0x2E0, 0x2D6, 0x2CD, 0x2C4, 0x2BB, 0x2B3,
                                        0x2AB, 0x29B, 0x28B, 0x27D, 0x26F, 0x261, 0x255, 0x248, 0x23D, 0x231,
                                        0x226, 0x217, 0x208, 0x1FA, 0x1ED, 0x1E1, 0x1D5, 0x1C9, 0x1BF, 0x1B4,
                                        0x1AA, 0x19E, 0x192, 0x187, 0x17D, 0x173, 0x169, 0x160, 0x158, 0x150};
    img.begin_table("FlameScaleTable");
    for (u16 step : flame_steps) {
        // The reciprocal in fixed point, so that step * mag stays just at or below 2^20: 0x308
        // (776) gives 1351 and 0x150 (336) gives 3120. A step must be above 16 for the quotient to
        // fit 16 bits.
        const u16 mag = static_cast<u16>((1u << 20) / step);
        for (u16 v : {step, step, mag, mag}) img.put_u16(v);
    }
    img.end_table("FlameScaleTable");

    // --- The crowd: camera flashes and the sounds after a basket.
    auto flash_list = [&](const char* name, const std::vector<std::pair<int, int>>& frames) {
        img.begin_table(name);
        for (auto [k, ticks] : frames) {
            // The frame numbers are offsets from the first flash image, so 1 means record 2937.
            img.put_record_ref("GlobImageTable", static_cast<u32>(CAMERA_FLASH_FIRST + k));
            img.put_s16(static_cast<s16>(ticks));
        }
        img.put_u32(0);
        img.end_table(name);
    };
    std::vector<int> flashes;
    for (int i = 0; i < 7; ++i) flashes.push_back(CAMERA_FLASH_FIRST + i);
    glob_ref_table(img, "CameraFlashImageList", flashes);
    // Brings up images 1, 2, 3 and goes back down to 0, 12 ticks in all; list B uses the other
    // three images, 4-6, for 7 ticks.
    flash_list("CameraFlashFrameListA", {{1, 2}, {2, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}});
    flash_list("CameraFlashFrameListB", {{4, 2}, {5, 1}, {6, 1}, {5, 1}, {4, 2}});
    // Repeated numbers are deliberate entries: 102 fills five of the eleven places, so removing
    // duplicates would change the mix.
    sound_ref_table(img, "RandomCrowdSoundList", {104, 102, 101, 102, 104, 100, 101, 102, 100, 102, 102});
    sound_ref_table(img, "CrowdFlashSoundList", {80, 81, 81, 82});

    // --- Team fire and the banners.
    std::vector<int> fire_frames;
    for (int i = 0; i < 20; ++i) fire_frames.push_back(FIRE_FLAME_FIRST + i);
    glob_ref_table(img, "FlameImageList", fire_frames, true);
    // The fire's count shows NumberFrameList pictures through this header.
    img.add_symbol("FireNumberHeader", img.record_addr("GlobImageTable", clock_records::NUMBER_HEADER), 18);
    word_table(img, "TeamFireStepTable", {0, 22, 20, 17, 15, 12});
    img.begin_table("TeamFireTextStyle");
    put_text_style(img, 6, 13, 0, 200, 70, fx_palettes::FIRE_BANNER);
    img.end_table("TeamFireTextStyle");
    img.begin_table("ViolationTextStyle");
    put_text_style(img, 0, 14, 0, 31, 68, fx_palettes::BANNER, "kern_next_char");
    img.end_table("ViolationTextStyle");
    img.begin_table("OvertimeTextStyle");
    put_text_style(img, 0, 14, 0, 200, 128, fx_palettes::BANNER, "kern_next_char");
    img.end_table("OvertimeTextStyle");
    // Kerned strings: each letter after the first that has a step is
    // preceded by the new-line byte and the step.
    auto kerned = [&](const char* name, const std::string& text, const std::vector<int>& steps) {
        img.begin_table(name);
        std::size_t k = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Only a letter that directly follows another letter uses up a step; spaces and the
            // first letter of a word do not. Letters beyond the end of the steps are written
            // without one.
            if (i > 0 && text[i] != ' ' && text[i - 1] != ' ' && k < steps.size()) {
                // The index moves on even for a zero step, so a zero holds the place of a pair
                // that needs no kerning. In SHOT CLOCK the steps -4, -3, 2 go to H, O, T, and -4,
                // 2, 0, -3 to L, O, C, K.
                const int step = steps[k++];
                // The step is stored as a signed byte, -4 as 0xFC, so it must lie within -128 to
                // 127.
                if (step != 0) img.put_u8(1), img.put_u8(static_cast<u8>(static_cast<s8>(step)));
            }
            img.put_u8(static_cast<u8>(text[i]));
        }
        img.put_u8(0);
        img.end_table(name);
    };
    img.begin_table("TeamFireString");
    // Written without step bytes, since its text style does not name the kerning routine that the
    // other banner styles do.
    for (char c : std::string("TEAM FIRE!")) img.put_u8(static_cast<u8>(c));
    img.put_u8(0);
    img.end_table("TeamFireString");
    kerned("ShotClockString", "SHOT CLOCK", {-4, -3, 2, -4, 2, 0, -3});
    kerned("ViolationString", "VIOLATION", {-6, -1, -3, 1, 3, -3, -1, -3});
    kerned("DoubleString", "DOUBLE", {-1, -1, -5, -4, 1});
    kerned("TripleString", "TRIPLE", {-5, -1, -2, -4, 1});
    kerned("OvertimeString", "OVERTIME", {2, -7, -4, 3, -3, -1, -5});
    // The strings end at whatever byte their length gives, while the list after them holds
    // references and 32-bit words.
    img.align(4);
    img.begin_table("OvertimePrefixList");  // {string, start x} for periods 5 and 6
    for (auto [name, x] : {std::pair{"DoubleString", 96}, std::pair{"TripleString", 107}}) {
        img.add_record("OvertimePrefixList", img.here());
        img.put_table_ref(name);
        img.put_u32(static_cast<u32>(x));
    }
    img.end_table("OvertimePrefixList");

    // --- Markers and status panels.
    std::vector<int> arrows;
    // The index is the player number, plus 4 for the right edge.
    for (int i = 0; i < 8; ++i) arrows.push_back(ARROW_FIRST + i);
    glob_ref_table(img, "ArrowImageList", arrows);
    glob_ref_table(img, "OverheadMarkerImageList", {MARKER_FIRST, MARKER_FIRST + 1, MARKER_FIRST + 2, MARKER_FIRST + 3});
    // The 40, 35 and 37 wide labels, the name-view label and the computer
    // player's tag.
    glob_ref_table(img, "StatusPanelImageList", {LABEL_40, LABEL_35, LABEL_37, LABEL_NAME_VIEW, CPU_TAG});
    // The bar headers in the order the panel layouts place them (players 0-3).
    glob_ref_table(img, "TurboBarImageList", {TURBO_BAR_FIRST, TURBO_BAR_FIRST + 2, TURBO_BAR_FIRST + 1, TURBO_BAR_FIRST + 3});
    glob_ref_table(img, "TipoffMeterImageList", {METER_FRAME_LEFT, METER_FRAME_RIGHT, METER_BAR});
    img.begin_table("TurboHighlightList");  // colour tables: players 0-3, then the plain one
    // These palettes must agree with the ones the bar headers are drawn in: player 1 uses the
    // third bar header, which has palette 1, and player 2 the second, which has palette 3.
    for (int p : {2, 1, 3, 0, 4}) {
        img.add_record("TurboHighlightList", img.here());
        img.put_record_ref("PaletteTable", static_cast<u32>(p), 2);
    }
    img.end_table("TurboHighlightList");

    // --- The screen bounce: a damped wave.
    word_table(img, "BounceWaveTable", {0, 602, 974, 974, 602, 0, -601, -973, -973, -601,
                                        1024, 828, 316, -315, -827, -1024, -827, -315, 316, 828});
    // Starts at 1024, the wave's peak, and loses roughly a thirteenth at each of its 64 entries:
    // 1024, 945, 873, down to 6. It never reaches zero.
    word_table(img, "BounceDampTable", {1024, 945, 873, 807, 745, 688, 636, 587, 542, 501, 463, 427, 395, 364, 337, 311,
                                        287, 265, 245, 226, 209, 193, 178, 165, 152, 140, 130, 120, 110, 102, 94, 87,
                                        80, 74, 68, 63, 58, 54, 50, 46, 42, 39, 36, 33, 31, 28, 26, 24,
                                        22, 20, 19, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 8, 7, 6});
}
