#include "codec/lz.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// One decoder for both outputs: Put turns a source byte into an output
// element. The flag byte sits in the top of a word above a marker bit, so
// that one compare per item tells when the group is used up.
template <typename Out, typename Put>
std::optional<std::size_t> decode(const std::uint8_t* src, std::size_t src_len, Out* dst,
                                  std::size_t capacity, Put put) {
    if (src_len == 0 || capacity == 0) return std::nullopt;
    const std::uint8_t* in = src + 1;
    const std::uint8_t* const end = src + src_len;
    Out* out = dst;
    Out* const out_end = dst + capacity;
    *out++ = put(src[0]);
    std::uint32_t flags = 0x80000000u;
    for (;;) {
        if (flags == 0x80000000u) {
            if (in == end) return std::nullopt;
            flags = (std::uint32_t{*in++} << 24) | 0x00800000u;
        }
        const bool match = (flags & 0x80000000u) != 0;
        flags <<= 1;
        if (!match) {
            if (in == end || out == out_end) return std::nullopt;
            *out++ = put(*in++);
            continue;
        }
        if (end - in < 2) return std::nullopt;
        const std::uint32_t a = in[0];
        const std::size_t distance = ((a >> 4) << 8) | in[1];
        in += 2;
        if (distance == 0) return static_cast<std::size_t>(out - dst);
        std::size_t length;
        if ((a & 15) != 0) {
            length = 18 - (a & 15);
        } else {
            if (in == end) return std::nullopt;
            length = std::size_t{*in++} + 18;
        }
        if (distance > static_cast<std::size_t>(out - dst) ||
            length > static_cast<std::size_t>(out_end - out))
            return std::nullopt;
        const Out* from = out - distance;
        if (distance >= length) {
            out = std::copy(from, from + length, out);
        } else {
            for (std::size_t k = 0; k < length; ++k) *out++ = *from++;
        }
    }
}

// The stream writer of both encoders: byte 0, groups of eight items, and
// the end marker as the next item (or in a group of its own).
class StreamWriter {
public:
    StreamWriter(std::uint8_t* dst, std::uint8_t first) : dst_(dst) {
        dst_[0] = first;
        pos_ = 1;
        begin_group();
    }
    void literal(std::uint8_t b) {
        dst_[pos_++] = b;
        next_item(false);
    }
    // length 3-273, distance 1-4095
    void match(std::size_t distance, std::size_t length) {
        const std::uint8_t high = static_cast<std::uint8_t>((distance >> 4) & 0xF0);
        const std::uint8_t low = static_cast<std::uint8_t>(distance & 0xFF);
        if (length > 20) {
            dst_[pos_++] = high;
            dst_[pos_++] = low;
            dst_[pos_++] = static_cast<std::uint8_t>(length - 18);
        } else {
            dst_[pos_++] = static_cast<std::uint8_t>(high | (18 - length));
            dst_[pos_++] = low;
        }
        next_item(true);
    }
    std::size_t finish() {
        // After a full group the marker opens a group of its own, flagged
        // 0xFF; otherwise it takes the next free item.
        dst_[flag_pos_] = items_ == 0 && closed_any_
                              ? std::uint8_t{0xFF}
                              : static_cast<std::uint8_t>(flag_ | (0x80 >> items_));
        dst_[pos_++] = 0;
        dst_[pos_++] = 0;
        return pos_;
    }

private:
    void begin_group() {
        flag_pos_ = pos_++;
        flag_ = 0;
        items_ = 0;
    }
    void next_item(bool is_match) {
        if (is_match) flag_ = static_cast<std::uint8_t>(flag_ | (0x80 >> items_));
        if (++items_ == 8) {
            dst_[flag_pos_] = flag_;
            begin_group();
            closed_any_ = true;
        }
    }

    std::uint8_t* dst_;
    std::size_t pos_ = 0;
    std::size_t flag_pos_ = 0;
    std::uint8_t flag_ = 0;
    int items_ = 0;
    bool closed_any_ = false;
};

// Emits the item for a best match of length found at distance: lengths
// 18-20 are cut to 17, so that the rest is searched again.
std::size_t emit(StreamWriter& w, const std::uint8_t* src, std::size_t p, std::size_t length,
                 std::size_t distance) {
    if (length > 20) {
        w.match(distance, length);
        return length;
    }
    if (length >= 3) {
        length = std::min<std::size_t>(length, 17);
        w.match(distance, length);
        return length;
    }
    w.literal(src[p]);
    return 1;
}

}  // namespace

std::optional<std::size_t> lz_decode(const std::uint8_t* src, std::size_t src_len,
                                     std::uint8_t* dst, std::size_t capacity) {
    return decode(src, src_len, dst, capacity, [](std::uint8_t b) { return b; });
}

std::optional<std::size_t> lz_decode_to_pixels16(const std::uint8_t* src, std::size_t src_len,
                                                 std::uint16_t* dst, std::size_t capacity,
                                                 const std::uint16_t palette[256]) {
    return decode(src, src_len, dst, capacity, [palette](std::uint8_t b) { return palette[b]; });
}

std::size_t lz_encode_search(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
    if (n == 0) return 0;
    StreamWriter w(dst, src[0]);
    std::vector<std::size_t> prefix(lz_max_match);
    std::size_t p = 1;
    while (p < n) {
        const std::size_t m = std::min(lz_max_match, n - p);
        const std::uint8_t* pat = src + p;
        // Prefix function of the pattern.
        prefix[0] = 0;
        for (std::size_t i = 1, k = 0; i < m; ++i) {
            while (k > 0 && pat[i] != pat[k]) k = prefix[k - 1];
            if (pat[i] == pat[k]) ++k;
            prefix[i] = k;
        }
        // Scan the window (and on into the pattern, for overlapping
        // matches) for the longest prefix ending at each position.
        const std::size_t start = p > lz_window ? p - lz_window : 0;
        const std::size_t text_end = std::min(n, p + m - 1);
        std::size_t best_len = 0, best_start = 0;
        for (std::size_t e = start, k = 0; e < text_end; ++e) {
            while (k > 0 && (k == m || src[e] != pat[k])) k = prefix[k - 1];
            if (src[e] == pat[k]) ++k;
            if (k == 0) continue;
            const std::size_t s = e + 1 - k;
            if (s >= p) continue;
            if (k >= best_len) {
                best_len = k;
                best_start = s;
                if (k == lz_max_match) break;
            }
        }
        p += emit(w, src, p, best_len, p - best_start);
    }
    return w.finish();
}

std::size_t lz_encode_hashed(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
    if (n == 0) return 0;
    std::unique_ptr<std::uint32_t[]> table(new (std::nothrow) std::uint32_t[65536]());
    if (!table) return 0;
    StreamWriter w(dst, src[0]);
    std::size_t p = 1;
    while (p < n) {
        // Bytes past the input's end count as 0 in the key.
        const std::uint32_t b1 = p + 1 < n ? src[p + 1] : 0;
        const std::uint32_t b2 = p + 2 < n ? src[p + 2] : 0;
        const std::uint32_t key = (src[p] & 63u) * 1024 + (b1 & 63u) * 16 + ((b2 >> 1) & 15u);
        const std::size_t candidate = table[key];
        table[key] = static_cast<std::uint32_t>(p);
        std::size_t length = 0;
        if (p - candidate < lz_window && src[candidate] == src[p]) {
            const std::size_t limit = std::min(lz_max_match, n - p);
            while (length < limit && src[candidate + length] == src[p + length]) ++length;
        }
        p += emit(w, src, p, length, p - candidate);
    }
    return w.finish();
}
