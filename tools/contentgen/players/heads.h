// Head views shared with the portraits and the body contact sheet.
#pragma once
#include <utility>

#include "tools/contentgen/art.h"
#include "tools/contentgen/players/cast.h"

// View 1-16 of a face at a size (0: the tiny placeholder).
Canvas draw_head_view(const Face& f, int w, int h, int view);
// The size of a face's head views; the head's neck sits at (w / 2, h - 2).
std::pair<int, int> head_view_size(const Face& f);
// The head's turn for body direction d (0 away ... 4 toward the viewer).
double head_turn(int d);
