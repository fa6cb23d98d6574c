// The tables of the attract pages and the coaching tips: text styles,
// the legal pages, the credits pages and their photo lists, the highlight
// words, the showcase's name banners, the demonstration music, the tips.
#include "tools/contentgen/attract/attract.h"
#include "tools/contentgen/text/fonts.h"
#include "tools/contentgen/text/glyph_art.h"

namespace {

// Lays out the data for the attract screens: the text styles first, then the single texts, then
// the tables of each kind of page, appended in turn to the one ImageBuilder held in g. Strings are
// checked against a font, turned into print form and written ahead of the list that holds their
// addresses. A string can end on any byte, so the builder is aligned to 4 again before a list of
// words follows. Styles, images and photo lists are referred to by table name, so a name must be
// spelled alike where it is built and where it is used.
constexpr int kCycle = -2;  // the style prints in cycle_palette
// Closes the photo, highlight and credits lists. The credits list writes it as an s16, so it must
// not exceed 32767. In the name part of a photo list it stands where an x would, so it must stay
// above the largest x there, 290 + 32 = 322.
constexpr u32 kListEnd = 4000;

// With kCycle the fields are written here one by one, because the palette field then refers to the
// game variable cycle_palette instead of a numbered palette. The word after it is zero in that
// case, so routine has an effect only with a fixed palette.
void style(ImageBuilder& img, const char* name, int font, int word_space, int x, int y, int palette,
           const char* routine = nullptr) {
    img.align(4);
    img.begin_table(name);
    if (palette == kCycle) {
        img.put_record_ref("FontTableList", static_cast<u32>(font), -0x80);
        img.put_s16(static_cast<s16>(word_space));
        img.put_s16(0);
        img.put_s16(static_cast<s16>(x));
        img.put_s16(static_cast<s16>(y));
        img.put_game_var("cycle_palette");
        img.put_u32(0);
    } else {
        put_text_style(img, font, word_space, 0, x, y, palette, routine);
    }
    img.end_table(name);
}

// A text that font prints.
void text(ImageBuilder& img, const std::string& name, const std::string& s, int font) {
    // The check sees the text before print_string, so its line breaks are still newlines here.
    require_glyphs(font, s, name);
    img.begin_table(name);
    const std::string bytes = print_string(s);
    // The extra byte is the zero that c_str() keeps after the last character; it ends the string
    // in the image.
    img.put_bytes(bytes.c_str(), bytes.size() + 1);
    img.end_table(name);
}

// Strings laid out first, then the list of their addresses.
void string_list(ImageBuilder& img, const std::string& name, const std::vector<std::string>& texts) {
    std::vector<Addr> at;
    for (const std::string& s : texts) {
        // The address is taken before the bytes go out, so it is that of the string's first
        // character.
        at.push_back(img.here());
        const std::string bytes = print_string(s);
        img.put_bytes(bytes.c_str(), bytes.size() + 1);
    }
    img.align(4);
    img.begin_table(name);
    for (Addr a : at) {
        img.add_record(name, img.here());
        img.put_u32(a);
    }
    img.end_table(name);
}

// Returns where the string starts. It neither checks glyphs nor aligns, so callers run
// require_glyphs first and align before they write words.
Addr put_string(ImageBuilder& img, const std::string& s) {
    const Addr at = img.here();
    const std::string bytes = print_string(s);
    img.put_bytes(bytes.c_str(), bytes.size() + 1);
    return at;
}

void styles(Gen& g) {
    ImageBuilder& img = g.img;
    // Palette 553 is filled here for CreditsRoleStyle, which names it below.
    g.palette_set(553, text_palette({255, 160, 90}));
    style(img, "LegalTextStyle", 3, 4, 200, 140, 436);
    style(img, "LeagueLegalTextStyle", 3, 4, 200, 140, 436);
    style(img, "CreditsHeadingStyle", 6, 11, 200, 7, 577);
    style(img, "PhotoNameStyle", 3, 4, 200, 7, 666);
    style(img, "CreditsRoleStyle", 5, 11, 200, 70, 553);
    style(img, "CreditsNameStyle", 5, 11, 200, 60, kCycle);
    style(img, "MusicListStyle", 4, 6, 200, 40, 546);
    style(img, "MusicSmallPrintStyle", 4, 6, 30, 90, 436);
    style(img, "HighlightsTitleStyle", 6, 8, 200, 7, 578);
    style(img, "HighlightsUpperStyle", 7, 24, 200, 62, 568);
    style(img, "HighlightsLowerStyle", 7, 24, 200, 133, 568);
    style(img, "ShowcaseHeadingStyle", 6, 8, 200, 7, 578, "kern_next_char");
    style(img, "ShowcaseTeamStyle", 6, 8, 125, 59, 576);
    style(img, "TipsHeadingStyle", 6, 8, 200, 7, 578);
    style(img, "TipTitleStyle", 5, 8, 200, 65, kCycle);
    style(img, "TipBodyStyle", 4, 6, 44, 110, 544);
    style(img, "InfoHeadingStyle", 4, 8, 200, 45, 546);
    style(img, "InfoTextStyle", 4, 8, 20, 80, 436);
}

// {text, logo, x, y, style} per page.
void legal_tables(ImageBuilder& img) {
    std::vector<Addr> texts;
    for (const LegalPage& p : legal_pages()) {
        // Font 3 is also the font of both legal styles; if those change font, this check has to
        // follow.
        require_glyphs(3, p.text, "a legal page");
        texts.push_back(put_string(img, p.text));
    }
    img.align(4);
    img.begin_table("LegalPageList");
    for (std::size_t i = 0; i < legal_pages().size(); ++i) {
        const LegalPage& p = legal_pages()[i];
        img.add_record("LegalPageList", img.here());
        img.put_u32(texts[i]);
        img.put_record_ref("GlobImageTable", static_cast<u32>(p.logo));
        img.put_u32(static_cast<u32>(p.x));
        img.put_u32(static_cast<u32>(p.y));
        // The style is chosen by position: pages 0 and 1 take LegalTextStyle and page 2, the
        // league notice, takes the other. Reordering legal_pages() would therefore move the league
        // style to a different notice.
        img.put_table_ref(i == 2 ? "LeagueLegalTextStyle" : "LegalTextStyle");
    }
    img.end_table("LegalPageList");
}

void photo_list(ImageBuilder& img, int list) {
    // Photo places (anchor: bottom-left) and the centres of their names.
    static const int places[3][8][2] = {
        {{35, 110}, {120, 110}, {205, 110}, {290, 110}, {35, 220}, {120, 220}, {205, 220}, {290, 220}},
        {{74, 110}, {159, 110}, {244, 110}, {120, 220}, {205, 220}},
        {{35, 110}, {120, 110}, {205, 110}, {290, 110}, {80, 220}, {165, 220}, {250, 220}},
    };
    static const int list1_names[8][2] = {{65, 113}, {153, 113}, {237, 113}, {320, 113},
                                          {67, 223}, {152, 223}, {235, 223}, {320, 223}};
    // Photo i takes place i of its row, so a list may not hold more photos than its row has
    // places: 8, 5 and 7. Shorter rows are filled up with zeros, which would put a surplus photo
    // at 0, 0.
    const auto& photos = credits_photos(list);
    std::vector<Addr> names;
    for (const CreditsPhoto& p : photos) {
        require_glyphs(3, p.name, "a credits photo");
        names.push_back(put_string(img, p.name));
    }
    img.align(4);
    const std::string name = "CreditsPhotoList" + std::to_string(list);
    img.begin_table(name);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        img.put_record_ref("PortraitImageTable", static_cast<u32>(photos[i].portrait));
        // Photo positions are stored with 16 fraction bits, so x 35 becomes 35 * 65536 = 2293760.
        // The name positions further down stay whole numbers.
        img.put_u32(static_cast<u32>(places[list - 1][i][0] << 16));
        img.put_u32(static_cast<u32>(places[list - 1][i][1] << 16));
    }
    img.put_u32(kListEnd);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        // Lists 2 and 3 derive the name's centre from the photo: the place 74, 110 gives 106, 113.
        // List 1 has its own table because its centres differ slightly from that rule; its first
        // would be 67 but is 65.
        const int x = list == 1 ? list1_names[i][0] : places[list - 1][i][0] + 32;
        const int y = list == 1 ? list1_names[i][1] : places[list - 1][i][1] + 3;
        img.put_u32(static_cast<u32>(x));
        img.put_u32(static_cast<u32>(y));
        img.put_u32(names[i]);
    }
    img.put_u32(kListEnd);
    img.end_table(name);
}

// {s16 kind, s16 y, s16 poll, s16 line step, u32 heading, u32 first text,
// u32 second text or photo list} per page, ended by the kind 4000.
void credits_list(ImageBuilder& img, const std::string& name, const std::vector<CreditsPage>& pages) {
    struct Texts {
        Addr heading, first, second;
    };
    std::vector<Texts> t;
    for (const CreditsPage& p : pages) {
        require_glyphs(6, p.heading, "a credits heading");
        // The two columns are joined only for this check; they are stored as separate strings.
        require_glyphs(5, p.first + p.second, "a credits page");
        t.push_back({put_string(img, p.heading), put_string(img, p.first), put_string(img, p.second)});
    }
    img.align(4);
    img.begin_table(name);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const CreditsPage& p = pages[i];
        img.add_record(name, img.here());
        img.put_s16(static_cast<s16>(p.kind));
        img.put_s16(static_cast<s16>(p.y));
        img.put_s16(static_cast<s16>(p.poll));
        img.put_s16(static_cast<s16>(p.line_step));
        img.put_u32(t[i].heading);
        img.put_u32(t[i].first);
        // The last word depends on the kind: a photo page refers to its photo list there, and
        // other kinds hold the address of the second text. The number in the name must be one that
        // credits_tables builds, 1 to 3.
        if (p.kind == CreditsKind::photos) img.put_table_ref("CreditsPhotoList" + std::to_string(p.photo_list));
        else img.put_u32(t[i].second);
    }
    // The end mark is only the two bytes of a kind, so the image is no longer aligned to 4 after
    // this list.
    img.put_s16(static_cast<s16>(kListEnd));
    img.end_table(name);
}

void credits_tables(ImageBuilder& img) {
    for (int list = 1; list <= 3; ++list) photo_list(img, list);
    credits_list(img, "CreditsPageListA", credits_order_a());
    credits_list(img, "CreditsPageListB", credits_order_b());
}

void highlight_words(ImageBuilder& img) {
    static const char* pairs[10][2] = {
        {"150 ZBL", "PLAYERS"}, {"CREATE", "PLAYER"}, {"ALLEY", "OOPS"},  {"DOUBLE", "DUNKS"},  {"ROOF TOP", "COURT"},
        {"SPIN", "MOVES"},      {"DIGITAL", "SOUND"}, {"MC", "HOOPLA"},   {"MEGA", "SECRETS"}, {"AND", "MORE!"},
    };
    std::vector<Addr> at;
    for (const auto& p : pairs) require_glyphs(7, std::string(p[0]) + p[1], "a highlight");
    for (const auto& p : pairs) at.push_back(put_string(img, p[0])), at.push_back(put_string(img, p[1]));
    img.align(4);
    img.begin_table("HighlightWordList");
    // Addresses lie in pairs, first word then second, hence the step of two: i = 2 gives the
    // record for CREATE and PLAYER.
    for (std::size_t i = 0; i < at.size(); i += 2) {
        img.add_record("HighlightWordList", img.here());
        img.put_u32(at[i]);
        img.put_u32(at[i + 1]);
    }
    img.put_u32(kListEnd);
    img.end_table("HighlightWordList");
}

void showcase_tables(ImageBuilder& img) {
    // Banner k of NameBannerImageTable shows roster player k.
    img.align(4);
    img.begin_table("ShowcaseNameBannerList");
    // The list has no end mark, so its length is fixed by this count, and record k must stay
    // banner k.
    for (int k = 0; k < 145; ++k) {
        img.add_record("ShowcaseNameBannerList", img.here());
        img.put_record_ref("NameBannerImageTable", static_cast<u32>(k));
    }
    img.end_table("ShowcaseNameBannerList");
    img.begin_table("DemoMusicList");
    // Four sound calls in this order, again without an end mark.
    for (int n : {3, 8, 4, 9}) {
        img.add_record("DemoMusicList", img.here());
        img.put_record_ref("SoundCallTable", static_cast<u32>(n));
    }
    img.end_table("DemoMusicList");
}

void tip_tables(ImageBuilder& img) {
    // Two parallel lists: record n of the titles belongs to record n of the bodies, so both are
    // filled from the same tip in one pass.
    std::vector<std::string> titles, bodies;
    for (const Tip& t : coaching_tips()) {
        require_glyphs(5, t.title, "a coaching tip's title");
        require_glyphs(4, t.body, "a coaching tip");
        titles.push_back(t.title), bodies.push_back(t.body);
    }
    string_list(img, "TipTitleList", titles);
    string_list(img, "TipBodyList", bodies);
}

}  // namespace

void build_attract_tables(Gen& g) {
    ImageBuilder& img = g.img;
    styles(g);
    text(img, "HighlightsTitleText", "SKYBRAWL HIGHLIGHTS", 6);
    // "ST", a new line that the kerning step -4 turns into a step back, "ARRING:".
    text(img, "ShowcaseHeadingText", std::string("ST\n") + static_cast<char>(-4) + "ARRING:", 6);
    text(img, "TipsHeadingText", "coaching tips", 6);
    text(img, "InfoHeadingText", "created player info", 6);
    text(img, "InfoThanksText", "thank you for creating a character!!", 4);
    text(img, "InfoBodyText", created_player_info(), 4);
    legal_tables(img);
    credits_tables(img);
    highlight_words(img);
    showcase_tables(img);
    tip_tables(img);
    // Leaves the image on a multiple of 4 for whatever is laid out next.
    img.align(4);
}
