// The body frames' contact sheet: each set as a strip per facing, with a
// player's head on the neck point and the ball at the hand point, the
// way the game puts them there.
#include <algorithm>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/players/cast.h"
#include "tools/contentgen/players/colours.h"
#include "tools/contentgen/players/frames.h"
#include "tools/contentgen/players/heads.h"

namespace {

// The enumerator's value is the index, so the strings must stay in FrameKind's order, with one
// added for each new kind.
const char* kind_name(FrameKind k) {
    static const char* names[] = {"idle", "guard", "hold", "dribble", "run", "dribble-run", "jump-shot", "layup", "dunk",
                                  "pass", "air-pass", "lob-pass", "shove", "push", "fall", "get-up", "block", "rebound",
                                  "tip-jump", "stance", "catch", "protect", "spin"};
    return names[static_cast<int>(k)];
}

// Colour 0 is left unpainted, and so is an index past the end of the palette. Mirroring reads each
// row from its right end, so x0 stays the left edge either way.
void paint(RgbCanvas& c, const Canvas& pic, const std::vector<u16>& colours, int x0, int y0, bool mirror) {
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            const u8 v = pic.px[std::size_t(y) * pic.w + (mirror ? pic.w - 1 - x : x)];
            if (v && v < colours.size()) c.blend(x0 + x, y0 + y, rgb_of15(colours[v]), 1.0);
        }
}

}  // namespace

void frame_contact_sheets(Gen& g, const std::vector<FrameArt>& frames) {
    const Cast& c = cast();
    const int list = c.roster_list[7];
    const Face& face = c.list_face[list];
    const auto body = body_block(g, list, 7 / 5, false);
    const auto head_colours = g.palette(player_palettes(g).head[list]);
    std::size_t n = 0;
    while (n < frames.size()) {
        // A strip ends where the kind or facing changes, or after 24 frames. Neighbouring sets
        // that share both run together: frames 1035 and 1036 make one strip.
        std::size_t end = n + 1;
        while (end < frames.size() && frames[end].kind == frames[n].kind && frames[end].dir == frames[n].dir && end - n < 24) ++end;
        // The tallest reach above and below the anchor sizes the strip, so each anchor lands on
        // row top: with ay 90 and 110, top is 144 and the pictures start at rows 54 and 34.
        int top = 0, bottom = 0, width = 0;
        for (std::size_t i = n; i < end; ++i) {
            top = std::max(top, frames[i].ay + 34), bottom = std::max(bottom, frames[i].pic.h - frames[i].ay + 14);
            width = std::max(width, frames[i].pic.w + 8);
        }
        RgbCanvas strip(width * static_cast<int>(end - n), top + bottom, {96, 78, 60});
        for (std::size_t i = n; i < end; ++i) {
            const FrameArt& f = frames[i];
            const int ox = width * static_cast<int>(i - n) + 4 + (width - 8 - f.pic.w) / 2, oy = top - f.ay;
            for (int x = 0; x < width; ++x) strip.blend(width * static_cast<int>(i - n) + x, top, {60, 50, 40}, 1.0);
            paint(strip, f.pic, body, ox, oy, false);
            // View 0 marks a frame whose picture already has its own head.
            if (f.view > 0) {
                const auto [hw, hh] = head_view_size(face);
                const Canvas head = draw_head_view(face, hw, hh, f.view);
                paint(strip, head, head_colours, ox + f.neck_x - hw / 2, oy + f.neck_y - (hh - 2), (f.flags & 0x4000) != 0);
            }
            if (f.hand_x >= 0) {
                // A hand_y of -200 means the ball has left the hand; its centre then sits 9 rows
                // above the ground line, so the radius of 8 just clears it.
                const int bx = ox + f.hand_x, by = f.hand_y == -200 ? top - 9 : oy + f.hand_y;
                for (int y = -8; y <= 8; ++y)
                    for (int x = -8; x <= 8; ++x)
                        if (x * x + y * y <= 64) strip.blend(bx + x, by + y, x * x + y * y > 40 ? Rgb{120, 50, 10} : Rgb{235, 120, 30}, 1.0);
            }
        }
        g.sheet(std::string("Body ") + std::to_string(n) + " " + kind_name(frames[n].kind) + " facing " + std::to_string(frames[n].dir), strip);
        n = end;
    }
}
