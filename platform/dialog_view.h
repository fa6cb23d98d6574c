// A dialog template as a picture and its keyboard and mouse handling,
// without a window: the SDL backend shows the picture and feeds the events.
// A message box is such a dialog too, laid out around its text.
// Text is drawn with FreeType from the packaged DejaVu font, condensed, at
// the size whose base units (6 x 13 pixels) are those of the classic 8-point
// dialog font, so dialogs laid out for it keep their size and their texts fit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/surface.h"

inline constexpr const char* kDialogFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";

// A button's text as shown, without its '&' marks.
std::string dialog_plain_text(const std::string& label);

class DialogView {
public:
    // Null, after saying why on standard error the first time, when the
    // font cannot be loaded. Characters the font lacks show as the \xNN
    // escapes of their bytes.
    static std::unique_ptr<DialogView> create(const DialogTemplate& t, const char* font_path = kDialogFontPath);
    // A message box: the text's lines as message_box_layout breaks them,
    // over a row of buttons centred beneath, the box as wide as the longer
    // of the two. The buttons' ids are their places in `buttons`; the last
    // one is the box's cancel (Escape, closing it).
    static std::unique_ptr<DialogView> create_box(const std::string& caption, const std::string& text,
                                                  const std::vector<std::string>& buttons);
    ~DialogView();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // 0xRRGGBB pixels, row after row.
    const std::vector<uint32_t>& picture() const { return picture_; }
    // Pixels per four dialog units across and per eight down.
    int32_t base_x() const { return base_x_; }
    int32_t base_y() const { return base_y_; }
    Rect control_rect(size_t i) const;
    int32_t cancel_id() const { return template_.cancel_id; }

    // Each gives the id of the button chosen, if one is; Escape gives the
    // cancel id. A button's letter chooses it with or without Alt; Tab and
    // the arrow keys move the focus, Return and Space choose the focused
    // button. A click chooses the button that the press and the release
    // were both on.
    std::optional<int32_t> key_down(int32_t vk, bool shift);
    void mouse_down(int32_t x, int32_t y);
    std::optional<int32_t> mouse_up(int32_t x, int32_t y);

private:
    struct Font;
    explicit DialogView(std::unique_ptr<Font> font);
    void lay_out(const DialogTemplate& t);
    std::optional<size_t> button_at(int32_t x, int32_t y) const;
    void move_focus(int step);
    void paint();

    DialogTemplate template_;
    std::unique_ptr<Font> font_;
    int32_t base_x_ = 0, base_y_ = 0, width_ = 0, height_ = 0;
    std::vector<uint32_t> picture_;
    std::vector<size_t> buttons_;   // indices of the push buttons, in order
    size_t focus_ = 0;              // into buttons_
    std::optional<size_t> pressed_;
};
