// Contrast as the accessibility guidelines for the web measure it: the
// relative luminance of the game's 5:6:5 colours and the ratio of two
// luminances (1:1 the same, 21:1 black on white). Text wants 4.5:1, a
// control's look against its other look 3:1.
#pragma once
#include <algorithm>
#include <cmath>

#include "runtime/types.h"

inline double linear_channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

inline double relative_luminance(u16 c) {
    return 0.2126 * linear_channel(((c >> 11) & 31) / 31.0) + 0.7152 * linear_channel(((c >> 5) & 63) / 63.0) +
           0.0722 * linear_channel((c & 31) / 31.0);
}

inline double contrast_ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
