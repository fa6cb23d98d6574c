// image_read over any file of records, read one after another.
#include <cstdio>

#include "codec/p8b.h"
#include "fuzz/fuzz_check_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Opened "rb", the stream only reads the buffer, so casting away const leaves the input
    // unchanged.
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) return 0;
    Bitmap bm;
    // One bm serves all four reads, so later ones also meet what an earlier read left in it.
    for (int i = 0; i < 4; ++i) {
        image_read(f, bm);
        check_bitmap(bm);
        if (bm.pixels) FUZZ_CHECK(bm.bits_per_pixel == 8 || bm.bits_per_pixel == 16 || bm.bits_per_pixel == 24);
    }
    std::fclose(f);
    return 0;
}
