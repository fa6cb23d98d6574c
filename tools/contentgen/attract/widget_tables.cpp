// The shared front-end widgets' tables: the title strip's schemes, the
// banned words, the create-player pop-up and the two answer buttons.
#include <stdexcept>

#include "tools/contentgen/attract/attract.h"

namespace {

void refs(ImageBuilder& img, const char* name, const char* table, const std::vector<int>& records) {
    img.align(4);
    img.begin_table(name);
    for (int n : records) {
        img.add_record(name, img.here());
        img.put_record_ref(table, static_cast<u32>(n));
    }
    img.end_table(name);
}

// A letter in the game's letter code: A-Z 1-26, "!" 27.
u8 letter_code(char c) { return c == '!' ? 27 : static_cast<u8>(c - 'A' + 1); }

}  // namespace

void build_widget_tables(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    img.begin_table("BackdropSchemeList");
    for (int pal : {487, 1356, 515}) {
        img.add_record("BackdropSchemeList", img.here());
        img.put_record_ref("PaletteTable", static_cast<u32>(pal));
        img.put_u32(fixed_point(10));
        img.put_u32(fixed_point(0));
        img.put_u32(0);
    }
    img.end_table("BackdropSchemeList");
    refs(img, "TitleStripImage", "GlobImageTable", {TITLE_STRIP_RECORD});

    // Each word's letters and an end byte with bit 7 set; a second such
    // byte ends the list.
    img.begin_table("BannedWordList");
    for (const std::string& w : banned_words()) {
        if (w.size() < 3 || w.size() > 6) throw std::runtime_error("banned word " + w + " is not 3-6 letters");
        for (char c : w) img.put_u8(letter_code(c));
        img.put_u8(0x80);
    }
    img.put_u8(0x80);
    img.end_table("BannedWordList");

    img.align(4);
    img.begin_table("CornerPopupFlagList");
    for (int p = 0; p < 4; ++p) {
        img.add_record("CornerPopupFlagList", img.here());
        img.put_game_var("corner_popup_shown", 4 * p);
    }
    img.end_table("CornerPopupFlagList");
    img.begin_table("CornerPopupPositionList");
    for (int x : {1, 100, 200, 300}) {
        img.add_record("CornerPopupPositionList", img.here());
        img.put_u32(fixed_point(x));
        img.put_u32(fixed_point(306));
    }
    img.end_table("CornerPopupPositionList");
    refs(img, "CornerPopupImageList", "GlobImageTable", {POPUP_PLATE_RECORD, POPUP_MESSAGE_RECORD});

    // Variants 0-4; the game uses 4, the centred pair with its two extras.
    img.begin_table("ConfirmIdList");
    for (int v = 0; v < 5; ++v) {
        img.add_record("ConfirmIdList", img.here());
        img.put_u32(0x900);
    }
    img.end_table("ConfirmIdList");
    img.begin_table("ConfirmLayoutList");
    for (int v = 0; v < 5; ++v) {
        img.add_record("ConfirmLayoutList", img.here());
        img.put_u32(0x900);
        for (int c : {26, 66, 26, 69}) img.put_u32(fixed_point(c));
        if (v == 4) {
            for (int c : {26, 68, 26, 69}) img.put_u32(fixed_point(c));
        } else {
            img.put_u32(static_cast<u32>(-1));
            for (int k = 0; k < 3; ++k) img.put_u32(0);
        }
    }
    img.end_table("ConfirmLayoutList");
    refs(img, "ConfirmImageList", "GlobImageTable",
         {ANSWER_UPPER_RECORD, ANSWER_LOWER_RECORD, ANSWER_TITLE_RECORD, ANSWER_HINT_RECORD});
    std::vector<int> upper = {477, 477, 1374, 1374, 477, 477, 1374, 1374}, lower = {475, 475, 1389, 1389, 475, 475, 1389, 1389};
    for (int k = 1373; k >= 1360; --k) upper.push_back(k);
    for (int k = 1388; k >= 1375; --k) lower.push_back(k);
    upper.push_back(477);
    lower.push_back(475);
    refs(img, "ConfirmFlashUpperList", "PaletteTable", upper);
    refs(img, "ConfirmFlashLowerList", "PaletteTable", lower);
    // Palettes for the answers' normal and highlight colours, by answer.
    refs(img, "ConfirmPaletteList", "PaletteTable", {476, 477, 474, 475});
}
