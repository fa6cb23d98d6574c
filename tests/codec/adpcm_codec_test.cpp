#include "codec/adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Vector {
    AdpcmState start;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> samples;
    AdpcmState end;
};

}  // namespace

TEST(Adpcm, DecodesKnownVectors) {
    const Vector vectors[] = {
        // 7: d = (7 * 7) >> 2 = 12, index 8; F: step 16, d = 28 down, index 16.
        {{0, 0}, {0x7F}, {12, -16}, {-16, 16}},
        // Code 0 lowers the index, never below 0, and leaves the sample.
        {{100, 0}, {0x00}, {100, 100}, {100, 0}},
        // The predictor clamps at both ends; the index clamps at 88.
        // (32767 * 7) >> 2 = 57342.
        {{32760, 88}, {0x7F}, {32767, 32767 - 57342}, {32767 - 57342, 88}},
        {{-32760, 88}, {0xF7}, {-32768, -32768 + 57342}, {-32768 + 57342, 88}},
        // Bit 3 alone subtracts nothing: step * 0.
        {{5, 3}, {0x88}, {5, 5}, {5, 1}},
    };
    for (const Vector& v : vectors) {
        AdpcmState s = v.start;
        std::vector<int16_t> out(v.bytes.size() * 2);
        adpcm_decode(v.bytes.data(), out.data(), v.bytes.size(), s);
        EXPECT_EQ(out, v.samples);
        EXPECT_EQ(s.predictor, v.end.predictor);
        EXPECT_EQ(s.index, v.end.index);
    }
}

TEST(Adpcm, UpsampleInsertsTheMeanBeforeEachSample) {
    const uint8_t bytes[] = {0x7F, 0x31};
    AdpcmState a, b;
    std::vector<int16_t> plain(4), up(8);
    adpcm_decode(bytes, plain.data(), 2, a);
    adpcm_decode_upsample(bytes, up.data(), 2, b);
    int32_t prev = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(up[2 * i], (prev + plain[i]) >> 1) << i;
        EXPECT_EQ(up[2 * i + 1], plain[i]);
        prev = plain[i];
    }
    EXPECT_EQ(up[0], 6);
    EXPECT_EQ(up[2], -2);  // (12 - 16) >> 1 rounds toward minus infinity
    EXPECT_EQ(a.predictor, b.predictor);
    EXPECT_EQ(a.index, b.index);
}

TEST(Adpcm, EncodeDecodeRoundTrip) {
    // A swept tone with silence and a full-scale step: the decoder must end
    // in exactly the encoder's state and follow the input closely.
    std::vector<int16_t> in;
    for (int i = 0; i < 11025; ++i) {
        double t = i / 11025.0;
        in.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * (200 + 400 * t) * t)));
    }
    in.insert(in.end(), 300, 0);
    in.insert(in.end(), 400, 32767);
    in.insert(in.end(), 400, -32768);  // odd total
    ASSERT_EQ(in.size() % 2, 1u);

    AdpcmState enc;
    std::vector<uint8_t> bytes((in.size() + 1) / 2);
    adpcm_encode(in.data(), bytes.data(), in.size(), enc);
    EXPECT_EQ(bytes.back() & 0x0F, 0);

    AdpcmState dec;
    std::vector<int16_t> out(bytes.size() * 2);
    adpcm_decode(bytes.data(), out.data(), bytes.size(), dec);

    double err = 0, sig = 0;
    for (int i = 0; i < 11025; ++i) {
        err += std::pow(out[i] - in[i], 2);
        sig += std::pow(in[i], 2);
    }
    EXPECT_GT(10 * std::log10(sig / err), 20.0);  // signal to noise in dB
    EXPECT_NEAR(out[11025 + 299], 0, 64);          // settles on silence
    EXPECT_GT(out[11025 + 300 + 399], 32000);      // and reaches full scale
    EXPECT_LT(out[in.size() - 1], -32000);

    // The high nibble of the last byte is the last sample; the decoder's
    // samples are exactly the encoder's predictions.
    EXPECT_EQ(out[in.size() - 1], enc.predictor);
}
