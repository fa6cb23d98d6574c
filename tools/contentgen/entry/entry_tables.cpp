// The tables of the name and PIN entry (the letter grid, the PIN keypad,
// the bytes their cells write, their pictures and the column labels), the
// option codes of the match-up screen and the input combinations of its
// code watchers. Codes and combinations are access codes of this game.
#include <string>
#include <vector>

#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/entry/entry_tables.h"
#include "tools/contentgen/text/fonts.h"

namespace {

struct KeyCell {
    int code, x, y;
};

void cell_table(ImageBuilder& img, const char* name, int columns, const std::vector<KeyCell>& cells) {
    img.align(4);
    img.begin_table(name);
    img.put_s16(static_cast<s16>(columns));
    img.put_s16(static_cast<s16>(cells.size()));
    for (const KeyCell& c : cells) {
        img.put_u16(static_cast<u16>(c.code));
        img.put_s16(static_cast<s16>(c.x));
        img.put_s16(static_cast<s16>(c.y));
    }
    img.end_table(name);
}

void letter_tables(Gen& g) {
    ImageBuilder& img = g.img;
    // Six rows of five; the last row holds "Z", "!", rub-out, blank, end.
    const int row_x[6][5] = {{2, 16, 32, 48, 64}, {2, 16, 33, 52, 65}, {2, 18, 29, 48, 64},
                             {2, 17, 33, 49, 64}, {2, 15, 30, 50, 65}, {2, 19, 32, 48, 63}};
    std::vector<KeyCell> letters;
    for (int i = 0; i < 30; ++i) letters.push_back({i + 1, row_x[i / 5][i % 5], 24 * (i / 5)});
    cell_table(img, "LetterGridCells", 5, letters);
    // Digits 0-9, a blank key and the rub-out key.
    std::vector<KeyCell> keys;
    for (int i = 0; i < 12; ++i) {
        const int code = i < 10 ? 34 + i : i == 10 ? 29 : 28;
        const int x = i < 9 ? (i % 3 == 0 ? 15 : i % 3 == 1 ? 38 : 61) : (i % 3 == 0 ? 16 : i % 3 == 1 ? 36 : 60);
        keys.push_back({code, x, 22 * (i / 3)});
    }
    cell_table(img, "PinKeypadCells", 3, keys);

    // The byte a cell writes: cell i writes i + 1, the end key 0. The
    // keypad's digits therefore write 1-10, its blank 11, its rub-out 12.
    img.begin_table("EntryCodeList");
    for (int i = 0; i < 30; ++i) img.put_u8(static_cast<u8>(i < 29 ? i + 1 : 0));
    img.end_table("EntryCodeList");

    // Grid pictures by cell code 0-43, name-row pictures likewise.
    std::vector<int> grid(44, 0), row(44, 0);
    for (int c = 1; c <= 26; ++c) grid[c] = 804 + c, row[c] = 1047 + c;
    grid[27] = 849, grid[28] = 841, grid[29] = 842, grid[30] = 843;
    row[27] = 1084, row[28] = 1093, row[29] = 1100, row[30] = 1093;
    for (int d = 0; d < 10; ++d) grid[34 + d] = d == 0 ? 840 : 830 + d, row[34 + d] = 858;
    glob_ref_table(img, "GridCharImageList", grid);
    glob_ref_table(img, "NameRowImageList", row);

    // Grid palettes: players 1-2, players 3-4, and create player's fifth,
    // which is players 1 and 2's own.
    img.align(4);
    img.begin_table("EntryGridPaletteList");
    for (int p : {548, 548, 543, 543, 548}) {
        img.add_record("EntryGridPaletteList", img.here());
        img.put_record_ref("PaletteTable", static_cast<u32>(p));
    }
    img.end_table("EntryGridPaletteList");

    // Per player: the letter grid and the PIN keypad (palette number, x, y,
    // cells), then the pair of pointers.
    const int origin[4][4] = {{17, 26, 9, 54}, {113, 26, 107, 54}, {211, 26, 204, 54}, {306, 26, 301, 54}};
    img.align(4);
    img.begin_table("EntryGridTable");
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 2; ++k) {
            img.add_record("EntryGridTable", img.here());
            img.put_s16(static_cast<s16>(p));
            img.put_s16(static_cast<s16>(origin[p][2 * k]));
            img.put_s16(static_cast<s16>(origin[p][2 * k + 1]));
            img.put_table_ref(k == 0 ? "LetterGridCells" : "PinKeypadCells");
        }
    img.end_table("EntryGridTable");
    img.align(4);
    img.begin_table("EntryGridList");
    for (int p = 0; p < 4; ++p) {
        img.add_record("EntryGridList", img.here());
        img.put_record_ref("EntryGridTable", static_cast<u32>(2 * p));
        img.put_record_ref("EntryGridTable", static_cast<u32>(2 * p + 1));
    }
    img.end_table("EntryGridList");

    // The column labels: one text style per player.
    const int label_x[4] = {56, 151, 248, 344};
    img.align(4);
    img.begin_table("EntryLabelStyleList");
    for (int p = 0; p < 4; ++p) {
        img.add_record("EntryLabelStyleList", img.here());
        put_text_style(img, 3, 4, 0, label_x[p], 11, p < 2 ? 548 : 543);
    }
    img.end_table("EntryLabelStyleList");
    img.begin_table("EntryLabelTextList");
    for (const char* s : {"NAME", "PIN NUMBER", "STATS"}) {
        require_glyphs(3, s, "a name-entry label");
        img.add_record("EntryLabelTextList", img.here());
        img.put_bytes(s, std::string(s).size() + 1);
    }
    img.end_table("EntryLabelTextList");
}

// Digits in nibbles, as the match-up screen's entry builds them.
u32 code(int hundreds, int tens, int units) { return static_cast<u32>(hundreds << 8 | tens << 4 | units); }

void option_tables(Gen& g) {
    ImageBuilder& img = g.img;
    // Entry i switches option bit i.
    const u32 codes[13] = {code(1, 1, 1), code(8, 0, 2), code(4, 1, 0), code(2, 2, 5), code(3, 3, 3),
                           code(5, 0, 5), code(6, 6, 1), code(7, 1, 7), code(2, 8, 4), code(9, 0, 9),
                           code(1, 4, 6), code(3, 0, 7), code(5, 5, 2)};
    img.align(4);
    img.begin_table("OptionCodeTable");
    for (u32 i = 0; i < 13; ++i) {
        img.add_record("OptionCodeTable", img.here());
        img.put_u32(codes[i]);
        img.put_u32(1u << i);
    }
    img.end_table("OptionCodeTable");

    // Combinations of the watchers 1-10: each a count, then the held-controls
    // bytes (0x01 up, 0x02 down, 0x04 left, 0x08 right, 0x10 Shoot, 0x20 Pass,
    // 0x40 Turbo). Watcher 1 has one byte: its stick bit.
    constexpr u8 U = 0x01, D = 0x02, L = 0x04, Rt = 0x08, S = 0x10, P = 0x20, T = 0x40;
    const std::vector<std::vector<u8>> seqs = {
        {D},
        {static_cast<u8>(T | P)},
        {static_cast<u8>(T | P), T, static_cast<u8>(T | P), T},
        {U, D, U, D, L, Rt, L, Rt},
        {S, P, S, P},
        {L, L, Rt, Rt},
        {P, P, P, S},
        {U, U, D, D, S, S},
        {Rt, Rt, L, L},
        {U, D, L, Rt, S, P, T, S, P, T, U},
    };
    img.align(4);
    img.begin_table("CodeWatcherSequenceList");
    for (const auto& s : seqs) {
        img.add_record("CodeWatcherSequenceList", img.here());
        img.put_u8(static_cast<u8>(s.size()));
        for (u8 b : s) img.put_u8(b);
        for (std::size_t k = s.size(); k < 11; ++k) img.put_u8(0);
    }
    img.end_table("CodeWatcherSequenceList");
}

}  // namespace

void build_entry_tables(Gen& g) {
    letter_tables(g);
    option_tables(g);
}
