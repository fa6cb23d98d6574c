// Contrast as the accessibility guidelines for the web measure it: the
// relative luminance of the game's 5:6:5 colours and the ratio of two
// luminances (1:1 the same, 21:1 black on white). Text wants 4.5:1, a
// control's look against its other look 3:1.
#pragma once
#include <algorithm>
#include <cmath>

#include "runtime/objects.h"
#include "runtime/types.h"
#include "shell/data_store.h"
#include "shell/display_list.h"

inline double linear_channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

inline double relative_luminance(u16 c) {
    return 0.2126 * linear_channel(((c >> 11) & 31) / 31.0) + 0.7152 * linear_channel(((c >> 5) & 63) / 63.0) +
           0.0722 * linear_channel((c & 31) / 31.0);
}

inline double contrast_ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast of an object's two looks: the mean luminance of its drawn
// pixels under one colour table against that under the other; 0 when its
// pixels or a table cannot be read.
inline double looks_contrast(const ObjectRecord& o, Addr colours_a, Addr colours_b) {
    const u32 w = o.size & 0xFFFF, h = o.size >> 16;
    const u8* px = glob_pixels(o.pixels, u64(w) * h);
    const Addr looks[2] = {colours_a, colours_b};
    double mean[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const u16* colours = palette_host(looks[k]);
        if (!px || !colours) return 0;
        int n = 0;
        for (u32 i = 0; i < w * h; ++i)
            if (px[i]) mean[k] += relative_luminance(colours[px[i]]), ++n;
        if (n == 0) return 0;
        mean[k] /= n;
    }
    return contrast_ratio(mean[0], mean[1]);
}
