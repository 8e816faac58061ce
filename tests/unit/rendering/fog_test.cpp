#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "rendering/fog.hpp"
#include "rendering/kernels.hpp"
#include "unit/rendering/reference.hpp"

using namespace rc;

namespace {

const float FACTORS[] = {0.0f,
                         -0.0f,
                         1e-9f,
                         1.0f / 30.0f,
                         0.25f,
                         0.5f,
                         0.999f,
                         1.0f,
                         1.5f,
                         30.0f,
                         -0.5f,
                         -3.0f,
                         1e30f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         static_cast<float>(1.0 / 3.0)};

}  // namespace

TEST(RenderFog, WorkedValues) {
    struct Case {
        uint8_t byte;
        float t;
        uint8_t out;
    };
    // 0 + 0.5 * 1 = 0.5, times 255 = 127.5, truncated.
    // 51 / 255 rounds just above 0.2 and 1 - c to 0.8f, the sum to 0.6f just
    // above 0.6: 153. A full channel has nothing left to blend, whatever t.
    const Case cases[] = {
        {0, 0.5f, 127},   {255, 0.5f, 255},  {0, 0.0f, 0},
        {200, 0.0f, 200}, {0, 1.0f, 255},    {51, 0.5f, 153},
        {0, -1.0f, 0},    {255, -1.0f, 255}, {100, std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(fog_channel(c.byte, c.t), c.out) << int(c.byte) << " at t " << c.t;
}

TEST(RenderFog, FactorZeroKeepsEveryTexelAndOneOrMoreGivesWhite) {
    for (int b = 0; b < 256; ++b) {
        Colour c{uint8_t(b), uint8_t(255 - b), uint8_t(b / 2), uint8_t(b)};
        EXPECT_EQ(apply_fog(c, 0.0f), c);
        for (float t : {1.0f, 1.0001f, 2.0f, 30.0f, 1e20f})
            EXPECT_EQ(apply_fog(c, t), (Colour{255, 255, 255, 255})) << b << " at " << t;
    }
}

TEST(RenderFog, AlphaFadesLikeAColour) {
    EXPECT_EQ(apply_fog(Colour{0, 0, 0, 0}, 0.5f), (Colour{127, 127, 127, 127}));
}

// The branch-free clamp and the byte table must agree with the saturating
// conversion followed by the clamp, for every byte and every kind of factor.
TEST(RenderFog, ChannelAndTableMatchTheSaturatingFormula) {
    FogTable table;
    for (float t : FACTORS) {
        table.build(t);
        for (int b = 0; b < 256; ++b) {
            uint8_t expected = ref::fog_channel(uint8_t(b), t);
            ASSERT_EQ(fog_channel(uint8_t(b), t), expected) << b << " at " << t;
            ASSERT_EQ(table.value[b], expected) << b << " at " << t;
        }
    }
    // A sweep of ordinary distances, where the rounding of each step matters.
    for (int i = 0; i <= 4000; ++i) {
        float t = fog_factor(i * 0.0123, FOG_DISTANCE);
        table.build(t);
        for (int b = 0; b < 256; ++b) ASSERT_EQ(table.value[b], ref::fog_channel(uint8_t(b), t));
    }
}

// Palettes are fogged a few colours a step, as wide as each kernel set's
// vectors: every colour and factor gives apply_fog's colour.
TEST(RenderFog, PaletteFogOfEveryKernelSetMatchesApplyFog) {
    std::vector<Colour> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = Colour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 13 + 5)};
    std::vector<float> factors(std::begin(FACTORS), std::end(FACTORS));
    for (int i = 0; i <= 4000; ++i) factors.push_back(fog_factor(i * 0.0123, FOG_DISTANCE));
    std::vector<Colour> out(256);
    for (KernelSet set : {KernelSet::PORTABLE, KernelSet::AVX2, KernelSet::AVX512}) {
        if (!kernels_available(set)) continue;
        SCOPED_TRACE(kernel_set_name(set));
        const Kernels& kernels = choose_kernels(set);
        for (float t : factors) {
            kernels.fog_colours(palette.data(), 256, t, out.data());
            for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i], apply_fog(palette[i], t)) << i << " at " << t;
        }
        // Palettes of any length: the colours past the count stay as they were.
        const Colour untouched{1, 2, 3, 4};
        for (int count : {1, 2, 3, 5, 8, 13, 16, 17, 31, 33}) {
            std::fill(out.begin(), out.end(), untouched);
            kernels.fog_colours(palette.data() + 7, count, 0.3f, out.data());
            for (int i = 0; i < count; ++i) ASSERT_EQ(out[i], apply_fog(palette[7 + i], 0.3f)) << i;
            ASSERT_EQ(out[count], untouched) << count;
        }
    }
}

TEST(RenderFog, FactorIsTheDoubleQuotientRoundedToFloat) {
    EXPECT_EQ(fog_factor(30.0, FOG_DISTANCE), 1.0f);
    EXPECT_EQ(fog_factor(1.0, FOG_DISTANCE), static_cast<float>(1.0 / 30.0));
    EXPECT_EQ(fog_factor(0.1, FOG_DISTANCE), static_cast<float>(0.1 / 30.0));
}
