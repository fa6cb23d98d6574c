// DunkChoiceTable: the dunks and layups a driving holder may take, by
// rating group, distance row and approach column. Record g is group g
// (dunk ratings 0-2, 3-4, 5, 6-7, 8-10): 4 rows of 9 pointers, then the
// group's lists ({u16 n; n + 1 u16 moves}). Columns 5-8 repeat 3-0.
//
// A move that has no script for the octant its column runs in would leave
// the player standing; such an entry is written as 0 (the ordinary jump
// shot) and reported on stderr, so the content can be mended.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/moves/move_assembler.h"

namespace {

// The lists by group, row (up to 40, 41-70, 71-100, over 100) and column 0-4.
const char* const kChoiceLists[5][4][5] = {
    // dunk rating 0-2
    {{"90", "61", "67", "68", "68"},
     {"132 131", "131", "128 132", "128 131", "128 131"},
     {"131 132", "130 131", "130 131 128", "128 131", "128 131"},
     {"130 131", "131 132", "131 134", "128 131", "128 131"}},
    // dunk rating 3-4
    {{"90", "61", "93", "68", "68"},
     {"93 128", "128", "128", "60", "68"},
     {"60 65 125 126 130 131", "82 87 60 65 59 134 123 124 133 130 131 132 74",
      "74 84 85 134 123 124 125 126 130 131 132 133 103 66", "85 69 73 66 131", "69 131"},
     {"84 92 123 128 125 127 132", "124 125 126 133 132 134 59 64 63 123",
      "71 72 73 85 66 123 124 125 126 131 132 134", "73 131 71", "82 114 131"}},
    // dunk rating 5
    {{"90 93", "61", "67 93", "67", "68"},
     {"60 90 93 128", "60 83 93 128", "93 128", "68 68 83", "68 83"},
     {"59 60 64 65 75 131 88 122 123 126 132 127", "60 62 75 65 82 87 74 122 123 124 122 126 128 130 132 134",
      "66 74 75 127 85 108 117 62 124 125 116 134 131 133 116", "66 69 117 82 104 74 131 116 85 85 116",
      "69 82 131 120"},
     {"64 64 76 101 84 92 118 132 123 125 127",
      "59 62 62 64 71 72 74 84 82 76 101 118 89 103 103 105 123 124 125 126 127 134 131 132 106 98 92 117",
      "62 63 66 115 71 72 73 112 76 77 101 84 85 86 89 103 103 105 107 92 108 109 114 134 118 123 128 131 133",
      "66 71 82 85 72 73 76 115 86 105 131 118 107 112 114 116 106 98", "82 112 114 115 131 120"}},
    // dunk rating 6-7
    {{"61 90 93", "61 79 83", "67 79 93", "67 68 79 83", "68 83"},
     {"60 90 93 128", "60 83 93 87 128 83", "93 128", "68 83", "68 83"},
     {"59 60 64 65 75 88 92 119 122 88 122 126", "59 60 62 65 75 87 103 74 123 121 122 134 82 119 74 104",
      "62 66 74 108 119 103 104 116 85 123 117", "74 117 69 66 82 85 116 104", "82 69 120"},
     {"64 92 76 80 101 84 92 119 118 123 122 84",
      "122 62 76 64 70 71 72 74 119 76 105 107 101 82 84 103 118 123 121 89 106 98 98 106 92",
      "62 73 66 85 71 72 73 119 76 77 101 84 86 89 103 99 118 105 107 92 108 109 112 114 115 134 100 78",
      "73 66 71 82 72 73 66 76 85 86 105 119 107 112 114 115 106 98 98 106 118", "82 112 114 115 120"}},
    // dunk rating 8-10, or on fire
    {{"61 90 93", "61 79 83 93", "67 79 93", "67 68 79 83", "68 83"},
     {"60 83 60 83 90 93", "60 83 93", "93", "68 83 83", "68 83"},
     {"59 60 65 75 76 75 122 88 92 119 123 65 122", "59 60 62 74 75 80 65 82 103 104 122 121 119 121",
      "62 73 85 108 123 119 74 66 75 116 117 103", "74 82 85 104 82 116 117 66 69", "69 82 120"},
     {"64 92 76 80 119 102 81 84 118 123 122",
      "59 62 76 64 80 101 102 81 82 84 72 70 89 103 105 124 107 92 114 74 125 119 121 118 131 117 122 123 106 98 98 106",
      "62 76 66 72 77 80 101 73 102 81 84 85 86 89 103 99 105 108 107 92 108 109 110 112 113 114 115 84 118 123 124 "
      "119 126 108 132 100 78",
      "72 73 76 118 82 85 86 116 112 113 114 115 84 107 73 119 106 98 98 106 66", "82 112 113 114 115 120"}},
};
const char* const kGroupNames[5] = {"0-2", "3-4", "5", "6-7", "8-10"};
const char* const kRowNames[4] = {"up to 40", "41 to 70", "71 to 100", "over 100"};

std::vector<int> numbers_in(const char* text) {
    std::vector<int> v;
    std::istringstream in(text);
    for (int n; in >> n;) v.push_back(n);
    return v;
}

// Whether move seq has a script of its own for the octant (the headers are
// laid out already).
bool has_script(const ImageBuilder& img, int seq, int octant) {
    const Addr header = img.read_u32(img.record_addr("SequenceTable", static_cast<u32>(seq)));
    return img.read_u32(header + 6 + 4 * static_cast<Addr>(octant)) != img.symbol_addr("EmptyMoveScript");
}

}  // namespace

void build_dunk_choice_table(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    img.begin_table("DunkChoiceTable");
    for (int group = 0; group < 5; ++group) {
        const Addr rows = img.here();
        img.add_record("DunkChoiceTable", rows);
        for (int i = 0; i < 4 * 9; ++i) img.put_u32(0);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 5; ++column) {
                std::vector<int> list = numbers_in(kChoiceLists[group][row][column]);
                for (int& seq : list)
                    if (!has_script(img, seq, column)) {
                        std::fprintf(stderr,
                                     "contentgen: DunkChoiceTable group %s, row %s, column %d: move %d has no "
                                     "script there; written as 0 (jump shot)\n",
                                     kGroupNames[group], kRowNames[row], column, seq);
                        seq = 0;
                    }
                const Addr at = img.here();
                img.put_u16(static_cast<u16>(list.size() - 1));
                for (int seq : list) img.put_u16(static_cast<u16>(seq));
                img.patch_u32(rows + 36 * row + 4 * column, at);
                if (column < 4) img.patch_u32(rows + 36 * row + 4 * (8 - column), at);
            }
        img.align(4);
    }
    img.end_table("DunkChoiceTable");
}
