/*
 * Makes the arena's pictures once and copies them into Glob records on request. The first request
 * sets the palettes, then lets four picture families fill one static Made, through group for
 * sprites reduced to a shared palette or indexed for ready canvases. Later requests only look the
 * number up. A number that was not made returns false and leaves the record untouched.
 */
#include "tools/contentgen/arena/arena_art.h"

#include <stdexcept>

#include "tools/contentgen/gen.h"

namespace arena {

void Made::group(Gen& g, const std::vector<std::pair<int, Sprite>>& pictures, int colours, bool dither) {
    std::vector<const Sprite*> sprites;
    for (const auto& [n, s] : pictures) sprites.push_back(&s);
    const Quantized q = quantize(g, sprites, colours, dither);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Sprite& s = pictures[i].second;
        // Canvases are matched to sprites by position, so the pointer list above has to keep the
        // order of pictures.
        if (!pictures_.emplace(pictures[i].first, MadePicture{q.px[i], s.ax, s.ay, q.palette}).second)
            throw std::runtime_error("arena picture " + std::to_string(pictures[i].first) + " made twice");
    }
}

void Made::indexed(int record, Canvas px, int ax, int ay, int palette) {
    if (!pictures_.emplace(record, MadePicture{std::move(px), ax, ay, palette}).second)
        throw std::runtime_error("arena picture " + std::to_string(record) + " made twice");
}

const MadePicture* Made::find(int record) const {
    auto it = pictures_.find(record);
    return it == pictures_.end() ? nullptr : &it->second;
}

}  // namespace arena

bool arena_glob_picture(Gen& g, int n, GlobRecord& r) {
    using namespace arena;
    static Made made;
    static bool built = false;
    if (!built) {
        built = true;
        arena_palettes(g);
        hoop_pictures(g, made);
        stand_pictures(g, made);
        banner_pictures(g, made);
        rooftop_pictures(g, made);
    }
    const MadePicture* m = made.find(n);
    if (!m) return false;
    r.w = m->px.w;
    r.h = m->px.h;
    r.ax = m->ax;
    r.ay = m->ay;
    r.palette = m->palette;
    r.pic = m->px;
    // Four net pictures carry no palette: the net keeps its own.
    r.form = n >= 2394 && n <= 2397 ? Form::NoPalette : Form::Header;
    // Replaces the palette just copied, so these nets report -1 whatever they were made with.
    if (r.form == Form::NoPalette) r.palette = -1;
    return true;
}
