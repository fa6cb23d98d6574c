/*
 * Holds a fixed 5 by 7 face as strings of '#' and '.' and draws text from it straight into a
 * canvas. Both the query functions and the drawing go through one lookup, so they agree on which
 * characters exist. Drawing places each character's ink and then its shadow, and gathers the
 * bounds of the pixels it writes.
 */
#include "tools/contentgen/text/pixel_face.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// Each cell row by row from the top, '#' ink.
const std::map<char, const char*>& cells() {
    static const std::map<char, const char*> c = {
        {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
        {'C', ".###.#...##....#....#....#...#.###."}, {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
        {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
        {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
        {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...##...###..##.#.##..###...##...#"},
        {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
        {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
        {'0', ".###.#...##...##...##...##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "#####...#...#.....#.....##...#.###."},
        {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
        {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
        {'/', "....#....#...#...#...#...#....#...."}, {'%', "##...##..#...#...#...#...#..##...##"},
    };
    return c;
}

// Null marks a character without a cell, which includes lower case and the space.
const char* cell(char c) {
    const auto it = cells().find(c);
    return it == cells().end() ? nullptr : it->second;
}

}  // namespace

// False for a space, though draw_pixel_text accepts one, so a caller that checks a whole string
// has to let spaces through itself.
bool pixel_face_has(char c) { return cell(c) != nullptr; }

bool pixel_face_ink(char c, int x, int y) {
    const char* rows = cell(c);
    if (!rows) throw std::runtime_error(std::string("the pixel face has no '") + c + "'");
    // Positions outside the cell read as blank, which the shadow pass relies on when it looks one
    // column or row past the edge. Inside, the index is row times 5 plus column: column 4 of row 6
    // is character 34, the last.
    return x >= 0 && y >= 0 && x < PIXEL_FACE_W && y < PIXEL_FACE_H && rows[y * PIXEL_FACE_W + x] == '#';
}

InkBox draw_pixel_text(Canvas& c, const std::string& s, int x, int y, u8 ink, u8 shadow) {
    InkBox box;
    // The bounds are tested for each written pixel, so blank parts of a cell may hang over the
    // canvas edge. When it throws, pixels written earlier stay in the canvas.
    auto mark = [&](int px, int py, u8 v) {
        if (px < 0 || py < 0 || px >= c.w || py >= c.h)
            throw std::runtime_error("\"" + s + "\" in the pixel face runs off its picture");
        c.at(px, py) = v;
        box.left = std::min(box.left, px), box.right = std::max(box.right, px + 1);
        box.top = std::min(box.top, py), box.bottom = std::max(box.bottom, py + 1);
    };
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == ' ') continue;
        // Spaces take a full cell as well: the third character starts at x + 12 whatever comes
        // before it.
        const int cx = x + static_cast<int>(k) * (PIXEL_FACE_W + 1);
        for (int j = 0; j < PIXEL_FACE_H; ++j)
            for (int i = 0; i < PIXEL_FACE_W; ++i)
                if (pixel_face_ink(s[k], i, j)) mark(cx + i, y + j, ink);
        if (!shadow) continue;
        // The ranges run from 1 because the shadow is the ink moved by one, so it can reach column
        // 5 and row 7. Column 5 is the gap between cells, so a shadow never touches the next
        // letter, and the second test keeps it off the letter's own ink. Shadowed text can
        // therefore need an eighth row.
        for (int j = 1; j <= PIXEL_FACE_H; ++j)
            for (int i = 1; i <= PIXEL_FACE_W; ++i)
                if (pixel_face_ink(s[k], i - 1, j - 1) && !pixel_face_ink(s[k], i, j)) mark(cx + i, y + j, shadow);
    }
    return box;
}
