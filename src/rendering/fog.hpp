// Distance fog shared by the floor, wall and sprite renderers: every channel,
// alpha included, blends towards 255 by the factor t (single precision).
#pragma once

#include <cstdint>

#include "model/frame.hpp"

namespace rc {

// c = byte / 255 and c + (1 - c) t, both in single precision, then times 255,
// truncated (saturating, so a NaN or infinite t stays defined) and clamped to
// a byte. Clamping before truncating gives the same byte for every value
// (NaN fails both tests and gives 0) and needs no saturating conversion.
inline uint8_t fog_channel(uint8_t byte, float t) {
    float c = static_cast<float>(byte) / 255.0f;
    float v = (c + t * (1.0f - c)) * 255.0f;
    float u = v >= 255.0f ? 255.0f : v;
    u = u >= 0.0f ? u : 0.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(u));
}

Colour apply_fog(Colour texel, float t);

// The fog of one factor for all 256 byte values, for texels of any colour:
// one lookup per channel instead of the float arithmetic.
struct FogTable {
    uint8_t value[256];

    void build(float t);
    Colour apply(Colour c) const { return Colour{value[c.r], value[c.g], value[c.b], value[c.a]}; }
};

// Fogs `count` colours with one factor (a texture's palette for one row or
// column); the wider kernel sets have their own forms of it (kernels.hpp).
void fog_colours(const Colour* in, int count, float t, Colour* out);
void fog_colours_avx2(const Colour* in, int count, float t, Colour* out);
void fog_colours_avx512(const Colour* in, int count, float t, Colour* out);

// The distance at which everything is pure white: the design's 30 cells, or
// a level's own.
inline constexpr double FOG_DISTANCE = 30.0;

// Every column, row and sprite turns its distance into the factor this way.
inline float fog_factor(double distance, double fog_distance) {
    return static_cast<float>(distance / fog_distance);
}

}  // namespace rc
