// lz_decode_to_pixels16 on any bytes (capacity from the first two): it
// must agree with lz_decode followed by a palette lookup.
#include <vector>

#include "codec/lz.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t capacity = (std::size_t{data[0]} | std::size_t{data[1]} << 8) + 1;
    std::uint16_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint16_t>(i * 251 + 7);
    std::vector<std::uint16_t> px(capacity);
    std::vector<std::uint8_t> bytes(capacity);
    const auto n = lz_decode_to_pixels16(data + 2, size - 2, px.data(), capacity, palette);
    const auto m = lz_decode(data + 2, size - 2, bytes.data(), capacity);
    FUZZ_CHECK(n.has_value() == m.has_value());
    if (!n) return 0;
    FUZZ_CHECK(*n == *m && *n <= capacity);
    for (std::size_t i = 0; i < *n; ++i) FUZZ_CHECK(px[i] == palette[bytes[i]]);
    return 0;
}
