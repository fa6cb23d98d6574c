// Rows of 8-bit colour indices turned into 16-bit pixels through a
// 256-colour palette: the inner loop of every 8-bit sprite and of the
// court. Three ways through, the best the processor has taken at run
// time: 64-byte byte permutes (the wide rows), 256-bit gathers (AVX2), or
// eight pixels at a time in a 64-bit register (portable). All three give
// the same pixels.
#pragma once
#include <vector>

#include "runtime/types.h"

enum class RowPath : u8 { portable, avx2, wide };

// The source columns of a scaled picture's drawn pixels, worked out once
// per picture and used for every row.
struct SampledColumns {
    std::vector<s32> column;  // per drawn pixel
    // Per 64 drawn pixels: the first of the source columns they span, or -1
    // when they span more than 128; the count spanned; and each pixel's
    // column from the first (the wide path picks them with two loads).
    std::vector<s32> first, span;
    std::vector<u8> offset;
    std::vector<u8> samples;  // one row's picked indices

    // n pixels whose source columns are (src + j * step) >> 16.
    void set(s64 src, s64 step, int n);
};

// Rows of a picture: drawn row k goes to dst + k * dst_stride from source
// row (sy + k * y_step) >> 16 of src, n pixels from column x0 (rightwards
// or leftwards) or at the sampled columns.
struct RowBlock {
    u8* dst;
    s64 dst_stride;
    const u8* src;
    s64 src_stride;
    s64 sy, y_step, count;
    s64 x0;
    int n;
};
enum class RowWay : u8 { rightwards, leftwards, sampled };

class PaletteRows {
public:
    // Reads the palette once (none: the object must not be used); the
    // object serves one picture.
    explicit PaletteRows(const u16* palette);

    // n pixels from s into d; index 0 leaves d as it is.
    void paint(u16* d, const u8* s, int n) const;
    // The same with the source read leftwards: d[j] from s_last[-j].
    void paint_reversed(u16* d, const u8* s_last, int n) const;
    // n pixels from s into d, index 0 included.
    void copy(u16* d, const u8* s, int n) const;
    // n pixels picked from source row s at the columns given; index 0
    // leaves d as it is.
    void paint_sampled(u16* d, const u8* s, SampledColumns& c, int n) const;
    // A block of rows painted one of the three ways (on the wide path with
    // the colour tables loaded once).
    void paint_rows(const RowBlock& b, RowWay way, SampledColumns& c) const;

    // True on the wide path, whose rows cost about what a straight copy of
    // 16-bit pixels costs.
    bool wide() const { return path_ == RowPath::wide; }

    // The best path this processor has.
    static RowPath best_path();
    // For tests and the benchmark: objects made afterwards take this path,
    // or the best one when the processor lacks it.
    static void use_path(RowPath p);

private:
    const u16* palette_;
    RowPath path_;
    // The wide path's palette low and high bytes; the AVX2 path's colours
    // widened to 32 bits for its gathers. Only the path's own are filled.
    alignas(64) u8 low_[256];
    alignas(64) u8 high_[256];
    alignas(64) u32 colours32_[256];
};
