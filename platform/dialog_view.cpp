/*
 * Turns a dialog template into a pixel picture, and keys and clicks into the ids of buttons. Both
 * create functions end in lay_out, which scales dialog units to pixels, lists the push buttons and
 * paints. After that the key and mouse methods update focus_ or pressed_ and repaint the whole
 * picture from them. Hit testing and painting share control_rect, so a click meets a button where
 * it is drawn. The constructor must measure the base units before any layout, since every size is
 * derived from them.
 */
#include "platform/dialog_view.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/message_text.h"
#include "platform/vkeys.h"

namespace {
constexpr uint32_t kFace = 0xC0C0C0, kLight = 0xDFDFDF, kShadow = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kFontPixels = 10;

// left and top place the bitmap relative to the pen and the baseline. A default Glyph draws
// nothing and moves the pen nowhere.
struct Glyph {
    int32_t left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> alpha;
};

// A button's text without its '&' marks, with the marked letter.
struct Label {
    std::string text;
    int32_t underline = -1;   // index into text
    char key = 0;             // upper case
};

// A doubled '&' gives one plain '&', and a single one at the very end stays as text. Only the
// first mark counts: "&Save && E&xit" gives the text "Save & Exit", underline 0 and key 'S'.
Label parse_label(const std::string& s) {
    Label l;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && l.underline < 0) {
                l.underline = static_cast<int32_t>(l.text.size());
                // Only ASCII letters are folded; key_down compares the result directly with the
                // key code.
                l.key = static_cast<char>(s[i] >= 'a' && s[i] <= 'z' ? s[i] - 'a' + 'A' : s[i]);
            }
        }
        l.text += s[i];
    }
    return l;
}

}  // namespace

std::string dialog_plain_text(const std::string& label) { return parse_label(label).text; }

struct DialogView::Font {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    int32_t ascender = 0, height = 0;
    // Glyphs are kept once rendered. Adding to a map moves no element, so references that glyph()
    // gave out earlier stay valid.
    std::map<char32_t, Glyph> glyphs;

    ~Font() {
        // The face goes before the library that made it. Either may be null when create() failed
        // part of the way.
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    const Glyph& glyph(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        // A character that fails to load is cached too, as an empty glyph, so it is not tried
        // again.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& b = face->glyph->bitmap;
            // FreeType gives the advance in 64ths of a pixel; the shift drops the fraction.
            g = {face->glyph->bitmap_left, face->glyph->bitmap_top, static_cast<int32_t>(b.width),
                 static_cast<int32_t>(b.rows), static_cast<int32_t>(face->glyph->advance.x >> 6), {}};
            // Copied row by row, since a bitmap row may be padded beyond its width, and copied at
            // all because the next load reuses the face's glyph slot.
            for (unsigned y = 0; y < b.rows; ++y)
                g.alpha.insert(g.alpha.end(), b.buffer + y * b.pitch, b.buffer + y * b.pitch + b.width);
        }
        return glyphs[c] = std::move(g);
    }
    // The characters of UTF-8 text as drawn (a byte that starts no
    // well-formed sequence stands for itself, as in Latin-1); one the font
    // lacks, which would show as an empty box, as the \xNN escapes of its
    // bytes, as shown_text writes what it cannot show.
    std::u32string drawn(const std::string& s) const {
        std::u32string out;
        for (size_t i = 0; i < s.size();) {
            const std::optional<Utf8Char> u = utf8_char(std::string_view(s).substr(i));
            // A malformed byte counts as one character of length 1, so the loop moves on past it.
            const size_t n = u ? u->length : 1;
            const char32_t c = u ? u->c : static_cast<unsigned char>(s[i]);
            if (FT_Get_Char_Index(face, c) != 0) {
                out += c;
            } else {
                for (size_t k = i; k < i + n; ++k) {
                    // Four characters and the terminating null, which is not appended. A two-byte
                    // character such as C3 A9 becomes the eight characters \xC3\xA9.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(s[k]));
                    out.append(hex, hex + 4);
                }
            }
            i += n;
        }
        return out;
    }
    // Adds up the same advances by which paint() moves its pen, without kerning, so measured and
    // drawn widths agree.
    int32_t measure(const std::string& s) {
        int32_t w = 0;
        for (char32_t c : drawn(s)) w += glyph(c).advance;
        return w;
    }
};

std::unique_ptr<DialogView> DialogView::create(const DialogTemplate& t, const char* font_path) {
    auto font = std::make_unique<Font>();
    // The steps run in order and stop at the first failure; Font's destructor then frees what was
    // opened.
    if (FT_Init_FreeType(&font->lib) != 0 || FT_New_Face(font->lib, font_path, 0, &font->face) != 0 ||
        FT_Set_Pixel_Sizes(font->face, 0, kFontPixels) != 0) {
        // Every dialog and box then goes to standard error: why, once.
        static bool said = false;
        if (!said) std::fprintf(stderr, "The dialog font %s cannot be loaded.\n", font_path);
        said = true;
        return nullptr;
    }
    std::unique_ptr<DialogView> view(new DialogView(std::move(font)));
    view->lay_out(t);
    return view;
}

std::unique_ptr<DialogView> DialogView::create_box(const std::string& caption, const std::string& text,
                                                   const std::vector<std::string>& buttons) {
    // In dialog units: the margins, a line of text, the buttons and the gaps
    // between them.
    constexpr int32_t kMargin = 8, kLine = 8, kAboveButtons = 9, kButtonWidth = 50, kButtonHeight = 14,
                      kButtonGap = 6;
    // An empty dialog first, because the box's size depends on the font's measurements; the real
    // template is laid out at the end.
    std::unique_ptr<DialogView> view = create({});
    if (!view) return nullptr;
    std::vector<std::string> lines;
    const std::string laid_out = message_box_layout(text);
    // With <= an empty text still gives one empty line, and a final newline an empty last one. The
    // last piece ends at size(), which takes start past it and ends the loop.
    for (size_t start = 0, end; start <= laid_out.size(); start = end + 1) {
        end = std::min(laid_out.find('\n', start), laid_out.size());
        lines.push_back(laid_out.substr(start, end - start));
    }
    int32_t text_width = 0;
    // Rounded up to dialog units, so that the control is never narrower than its line and paint()
    // does not wrap it. With base_x_ 6, 100 pixels become 405 / 6 = 67 units, which lay out as 404
    // / 4 = 101 pixels.
    for (const std::string& line : lines)
        text_width = std::max(text_width, (view->font_->measure(line) * 4 + view->base_x_ - 1) / view->base_x_);
    const int32_t count = static_cast<int32_t>(buttons.size());
    const int32_t row_width = count * kButtonWidth + (count - 1) * kButtonGap;
    // As wide as centres the row to the dialog unit.
    int32_t width = std::max(text_width, row_width) + 2 * kMargin;
    // An odd remainder gets one more unit, so the halving below is exact: two buttons take 106
    // units, a text of 121 makes the width 137, and 138 leaves 16 on either side.
    width += (width - row_width) % 2;
    DialogTemplate t{caption, width,
                     kMargin + static_cast<int32_t>(lines.size()) * kLine + kAboveButtons + kButtonHeight + kMargin,
                     {}, count - 1};
    // An empty line gets no control but keeps its height, as the index still counts it.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            t.controls.push_back({-1, ControlKind::static_text, kMargin, kMargin + static_cast<int32_t>(i) * kLine,
                                  text_width, kLine, lines[i]});
    const int32_t row_top = t.height - kMargin - kButtonHeight;
    for (int32_t b = 0; b < count; ++b)
        t.controls.push_back({b, ControlKind::push_button, (t.width - row_width) / 2 + b * (kButtonWidth + kButtonGap),
                              row_top, kButtonWidth, kButtonHeight, buttons[static_cast<size_t>(b)]});
    view->lay_out(t);
    return view;
}

DialogView::~DialogView() = default;

DialogView::DialogView(std::unique_ptr<Font> font) : font_(std::move(font)) {
    const FT_Size_Metrics& m = font_->face->size->metrics;
    font_->ascender = static_cast<int32_t>(m.ascender >> 6);
    // The descender is negative below the baseline, so subtracting it adds the depth.
    font_->height = static_cast<int32_t>((m.ascender - m.descender) >> 6);
    // The dialog font's base units: the average width of the 52 letters,
    // rounded, and the character height.
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c, letters += static_cast<char>(c - 'A' + 'a');
    base_x_ = (font_->measure(letters) + 26) / 52;
    base_y_ = font_->height;
}

void DialogView::lay_out(const DialogTemplate& t) {
    template_ = t;
    // A unit is a quarter of base_x_ across and an eighth of base_y_ down; adding half the divisor
    // rounds to the nearest pixel. At 6 x 13 a button of 50 x 14 units becomes 75 x 23 pixels.
    width_ = (t.width * base_x_ + 2) / 4;
    height_ = (t.height * base_y_ + 4) / 8;
    buttons_.clear();
    for (size_t i = 0; i < t.controls.size(); ++i)
        if (t.controls[i].kind == ControlKind::push_button) buttons_.push_back(i);
    focus_ = 0;
    paint();
}

// Position and size are rounded separately, so controls of equal size in units stay equal in
// pixels wherever they stand. An index out of range throws.
Rect DialogView::control_rect(size_t i) const {
    const DialogControl& c = template_.controls.at(i);
    int32_t left = (c.x * base_x_ + 2) / 4, top = (c.y * base_y_ + 4) / 8;
    return {left, top, left + (c.width * base_x_ + 2) / 4, top + (c.height * base_y_ + 4) / 8};
}

// The result is a place in buttons_, not in the template's controls. Right and bottom edges lie
// outside the button.
std::optional<size_t> DialogView::button_at(int32_t x, int32_t y) const {
    for (size_t b = 0; b < buttons_.size(); ++b) {
        Rect r = control_rect(buttons_[b]);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return b;
    }
    return std::nullopt;
}

void DialogView::move_focus(int step) {
    if (buttons_.empty()) return;
    const size_t n = buttons_.size();
    // n is added so that a step back does not go below zero: from 0 with three buttons, -1 gives
    // (0 + 3 + 2) % 3 = 2, the last.
    focus_ = (focus_ + n + static_cast<size_t>(step + static_cast<int>(n))) % n;
}

std::optional<int32_t> DialogView::key_down(int32_t key, bool shift) {
    std::optional<int32_t> chosen;
    switch (key) {
    case vk::escape: return template_.cancel_id;
    case vk::return_:
    case vk::space:
        if (!buttons_.empty()) chosen = template_.controls[buttons_[focus_]].id;
        break;
    case vk::tab: move_focus(shift ? -1 : 1); break;
    case vk::up: case vk::left: move_focus(-1); break;
    case vk::down: case vk::right: move_focus(1); break;
    default:
        for (size_t b = 0; b < buttons_.size(); ++b) {
            Label l = parse_label(template_.controls[buttons_[b]].text);
            // A label without a mark has key 0, which must not match a key code of 0. When buttons
            // share a letter the first one wins.
            if (l.key != 0 && l.key == key) {
                focus_ = b;
                chosen = template_.controls[buttons_[b]].id;
                break;
            }
        }
        break;
    }
    paint();
    return chosen;
}

void DialogView::mouse_down(int32_t x, int32_t y) {
    // A press beside the buttons leaves pressed_ empty and the focus where it was.
    pressed_ = button_at(x, y);
    if (pressed_) focus_ = *pressed_;
    paint();
}

std::optional<int32_t> DialogView::mouse_up(int32_t x, int32_t y) {
    std::optional<int32_t> chosen;
    // pressed_ is tested first because two empty optionals compare equal: a press and a release
    // both off the buttons would otherwise read an empty value.
    if (pressed_ && button_at(x, y) == pressed_) chosen = template_.controls[buttons_[*pressed_]].id;
    pressed_.reset();
    paint();
    return chosen;
}

void DialogView::paint() {
    picture_.assign(static_cast<size_t>(width_) * height_, kFace);
    auto put = [this](int32_t x, int32_t y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) picture_[static_cast<size_t>(y) * width_ + x] = c;
    };
    auto frame = [&](Rect r, uint32_t top_left, uint32_t bottom_right) {
        for (int32_t x = r.left; x < r.right; ++x) put(x, r.top, top_left), put(x, r.bottom - 1, bottom_right);
        // Runs after the rows, so the top right corner takes the bottom_right colour; stopping
        // above the last row leaves the bottom left corner in it too.
        for (int32_t y = r.top; y < r.bottom - 1; ++y) put(r.left, y, top_left), put(r.right - 1, y, bottom_right);
    };
    // Black text blended over the face colour, clipped to `clip`.
    auto text = [&](const std::string& s, int32_t x, int32_t baseline, Rect clip) {
        for (char32_t c : font_->drawn(s)) {
            const Glyph& g = font_->glyph(c);
            for (int32_t gy = 0; gy < g.rows; ++gy)
                for (int32_t gx = 0; gx < g.width; ++gx) {
                    int32_t px = x + g.left + gx, py = baseline - g.top + gy;
                    if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
                    // Alpha 0 gives the face's own 0xC0, 255 gives black, and 128 gives 192 * 127
                    // / 255 = 95. The result replaces the pixel without reading it, so this holds
                    // only over kFace, and a change of kFace must be matched here.
                    uint32_t level = 0xC0 * (255u - g.alpha[static_cast<size_t>(gy) * g.width + gx]) / 255u;
                    put(px, py, level << 16 | level << 8 | level);
                }
            x += g.advance;
        }
    };

    for (size_t b = 0; b < buttons_.size(); ++b) {
        Rect r = control_rect(buttons_[b]);
        const bool focused = b == focus_, pressed = pressed_ == b;
        // The focus frame takes the outermost pixel, and the bevel moves inside it.
        Rect inner = r;
        if (focused) {
            frame(r, kBlack, kBlack);
            inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        if (pressed) {
            frame(inner, kShadow, kShadow);
        } else {
            frame(inner, kWhite, kBlack);
            frame({inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, kLight, kShadow);
        }
        Label l = parse_label(template_.controls[buttons_[b]].text);
        const int32_t shift = pressed ? 1 : 0;
        // Centred in r, not inner, so that the text stays still when the focus comes or goes.
        int32_t x = r.left + (r.width() - font_->measure(l.text)) / 2 + shift;
        int32_t baseline = r.top + (r.height() - font_->height) / 2 + font_->ascender + shift;
        Rect clip{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
        text(l.text, x, baseline, clip);
        if (l.underline >= 0) {
            int32_t ux = x + font_->measure(l.text.substr(0, static_cast<size_t>(l.underline)));
            // The marked character is always part of the text, so the rest from it is not empty
            // and [0] exists.
            int32_t uw = font_->glyph(font_->drawn(l.text.substr(static_cast<size_t>(l.underline)))[0]).advance;
            for (int32_t i = 0; i < uw - 1; ++i) put(ux + i, baseline + 1, kBlack);
        }
        if (focused) {   // the dotted focus rectangle
            Rect f{inner.left + 3, inner.top + 3, inner.right - 3, inner.bottom - 3};
            for (int32_t px = f.left; px < f.right; px += 2) put(px, f.top, kBlack), put(px, f.bottom - 1, kBlack);
            for (int32_t py = f.top; py < f.bottom; py += 2) put(f.left, py, kBlack), put(f.right - 1, py, kBlack);
        }
    }

    // Static texts: left-aligned, broken between words, clipped to their
    // rectangle.
    for (size_t i = 0; i < template_.controls.size(); ++i) {
        const DialogControl& c = template_.controls[i];
        if (c.kind != ControlKind::static_text) continue;
        Rect r = control_rect(i);
        int32_t baseline = r.top + font_->ascender;
        std::string line;
        size_t pos = 0;
        while (pos < c.text.size()) {
            size_t end = c.text.find(' ', pos);
            if (end == std::string::npos) end = c.text.size();
            std::string word = c.text.substr(pos, end - pos);
            size_t next = c.text.find_first_not_of(' ', end);
            std::string gap = c.text.substr(end, (next == std::string::npos ? c.text.size() : next) - end);
            // A word too wide for the rectangle is not broken: on an empty line it is accepted and
            // clipped. The spaces before a wrapped word stay at the end of the old line.
            if (!line.empty() && font_->measure(line + word) > r.width()) {
                text(line, r.left, baseline, r);
                baseline += font_->height;
                line.clear();
            }
            line += word;
            if (next != std::string::npos) line += gap;
            pos = next == std::string::npos ? c.text.size() : next;
        }
        // The loop draws a line only when the next word does not fit, so the last one is still to
        // be drawn.
        text(line, r.left, baseline, r);
    }
}
