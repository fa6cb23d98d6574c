// The splash picture "splash.p8b": 255 colours chosen for its picture,
// entry 0 unused.
#include "codec/p8b.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/screen_art.h"

// Picks the palette from the art's dithered pixels rather than its plain colours, then maps the
// art onto it for both file and sheet.
void build_splash(Gen& g) {
    const RgbCanvas art = splash_art();
    std::vector<Rgb> px;
    for (int y = 0; y < art.h; ++y)
        for (int x = 0; x < art.w; ++x) px.push_back(dithered(art.at(x, y), x, y));
    const ColourMap cmap(px, 255);
    const Canvas splash = cmap.map(art, true);
    const auto& pal = cmap.palette();
    g.write_file("splash.p8b", p8b_picture(splash, pal, true));
    // The size is fixed here beside a bare pixel pointer, so it must match splash_art's canvas.
    g.sheet("splash.p8b", 400, 255, splash.px.data(), pal);
}
