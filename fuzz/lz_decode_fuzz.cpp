// lz_decode on any bytes: the first two give the destination capacity. A
// stream that decodes must survive a round trip through both encoders.
#include <cstring>
#include <vector>

#include "codec/lz.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t capacity = (std::size_t{data[0]} | std::size_t{data[1]} << 8) + 1;
    std::vector<std::uint8_t> out(capacity);
    const auto n = lz_decode(data + 2, size - 2, out.data(), capacity);
    if (!n) return 0;
    FUZZ_CHECK(*n >= 1 && *n <= capacity);
    if (*n > 4096) return 0;
    for (auto enc : {lz_encode_hashed, lz_encode_search}) {
        if (enc == lz_encode_search && *n > 1024) continue;
        std::vector<std::uint8_t> stream(lz_encode_bound(*n));
        const std::size_t len = enc(out.data(), *n, stream.data());
        FUZZ_CHECK(len >= 4 && len <= stream.size());
        std::vector<std::uint8_t> back(*n);
        const auto m = lz_decode(stream.data(), len, back.data(), back.size());
        FUZZ_CHECK(m && *m == *n);
        FUZZ_CHECK(std::memcmp(back.data(), out.data(), *n) == 0);
    }
    return 0;
}
