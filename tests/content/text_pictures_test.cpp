// The generator's lettering of pictures: a name too wide for its picture is
// drawn narrower, and a picture whose text would show cut is refused, so
// the build fails with the picture named.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/contentgen/art.h"

namespace {

// What the refusal says, or "" when the text was let through.
std::string refusal(const std::string& name, const TextStyle& st, int w, int margin) {
    Canvas c(w, 9);
    try {
        require_ink_inside(draw_text(c, name, st, 0, 0, 9, true), c, margin, "name plate 7");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(TextPictures, ANameTooWideIsDrawnNarrowerAndACutOneIsRefused) {
    TextStyle plate;
    plate.px = 10;
    plate.condensed = true;
    const std::string name = "MERRIWEATHER";
    ASSERT_GT(text_width(name, plate), 71) << "the case wants a name wider than a plate";
    const TextStyle narrow = narrowed_to(name, plate, 71, "name plate 7");
    EXPECT_LE(text_width(name, narrow), 71);
    EXPECT_LT(narrow.tracking, 0);  // closer letters come first
    EXPECT_EQ(refusal(name, narrow, 74, 1), "");
    // Drawn as it is, the name is cut at both ends of a 74-column plate.
    const std::string cut = refusal(name, plate, 74, 1);
    EXPECT_NE(cut.find("name plate 7"), std::string::npos) << cut;
    EXPECT_NE(cut.find("cut"), std::string::npos) << cut;
    // Ink on the edge column is refused as well, though nothing is lost.
    EXPECT_NE(refusal(name, narrow, text_width(name, narrow), 1), "");
    EXPECT_EQ(refusal(name, narrow, text_width(name, narrow), 0), "");
    // A name that no narrowing brings into the room is refused, not cut.
    EXPECT_THROW(narrowed_to(name, plate, 25, "name plate 7"), std::runtime_error);
    // A name that fits keeps its style.
    EXPECT_EQ(narrowed_to("KORBEL", plate, 71, "name plate 8").tracking, 0);
}

}  // namespace
