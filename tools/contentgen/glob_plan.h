// The records of GlobImageTable: which family holds each record number,
// its form, size, palette and picture. Shared by the Glob family and the
// screen layouts (which place the background blocks).
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/art.h"

enum class Form { Header, NoPalette, Extended, Block };

struct GlobRecord {
    std::string family;
    int k = 0;              // number within its family
    Form form = Form::Header;
    int w = 1, h = 1, ax = 0, ay = 0;
    u16 control = 0;
    int palette = -1;       // PaletteTable number; -1 none
    s16 ext[4] = {0, 0, 0, 0};  // ball x, ball y, ball depth, flags (Extended)
    Canvas pic;
    // The raw list that follows this record instead of the next record.
    enum class List { None, PaletteCycle, StatusBars, Numbers } list = List::None;
    std::vector<Canvas> list_pics;
    std::vector<int> list_palettes;
};

inline constexpr int GLOB_RECORDS = 3564;

// Depth code of the control word by colour count (bits 12-14).
u16 depth_code(int colours);

class Gen;
// A header picture in r, anchored at (ax, ay), drawn through palette with
// as many colours as the palette has.
void put_picture(GlobRecord& r, const Canvas& pic, int palette, int ax, int ay, const Gen& g);

// One background block of the screen layouts: its pixels and, for the
// contact sheet, the colours of a palette it is shown through.
struct BlockArt {
    int w, h;
    Canvas pic;
    std::vector<u16> colours;
};
// The 145 blocks, in BackgroundBlockTable order (sizes fixed by the layouts).
const std::vector<BlockArt>& background_blocks();
