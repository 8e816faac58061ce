#include "rendering/fog.hpp"

#include <cstring>

#include "rendering/fog_colours.hpp"

namespace rc {

namespace {

// c = byte / 255 and 1 - c for every byte, worked out once (in single
// precision, as fog_channel does): a channel's fog is then a multiplication,
// an addition and another multiplication, with no division.
struct Levels {
    float c[256];
    float rest[256];
};
constexpr Levels LEVELS = [] {
    Levels l{};
    for (int b = 0; b < 256; ++b) {
        l.c[b] = static_cast<float>(b) / 255.0f;
        l.rest[b] = 1.0f - l.c[b];
    }
    return l;
}();

// fog_channel through the table.
uint8_t fogged_channel(uint8_t byte, float t) {
    float v = (LEVELS.c[byte] + t * LEVELS.rest[byte]) * 255.0f;
    float u = v >= 255.0f ? 255.0f : v;
    u = u >= 0.0f ? u : 0.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(u));
}

}  // namespace

Colour apply_fog(Colour texel, float t) {
    return Colour{fog_channel(texel.r, t), fog_channel(texel.g, t), fog_channel(texel.b, t),
                  fog_channel(texel.a, t)};
}

void FogTable::build(float t) {
    for (int b = 0; b < 256; ++b) value[b] = fogged_channel(static_cast<uint8_t>(b), t);
}

// Four colours a step: SSE2's width, the least an x86-64 processor has.
void fog_colours(const Colour* in, int count, float t, Colour* out) {
    using Ints = FogLanes<4>::Ints;
    Ints colours, fogged;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::memcpy(&colours, in + i, sizeof colours);
        fog_lanes<4>(colours, t, fogged);
        std::memcpy(out + i, &fogged, sizeof fogged);
    }
    if (i == count) return;
    // The last one to three colours one at a time, so that nothing past
    // them is touched (unrolled: as a loop it would become a call to memcpy).
    const int n = count - i;
    int32_t c[3] = {};
    std::memcpy(&c[0], in + i, 4);
    if (n > 1) std::memcpy(&c[1], in + i + 1, 4);
    if (n > 2) std::memcpy(&c[2], in + i + 2, 4);
    fog_lanes<4>(Ints{c[0], c[1], c[2], 0}, t, fogged);
    for (int j = 0; j < 3; ++j) c[j] = fogged[j];
    std::memcpy(out + i, &c[0], 4);
    if (n > 1) std::memcpy(out + i + 1, &c[1], 4);
    if (n > 2) std::memcpy(out + i + 2, &c[2], 4);
}

}  // namespace rc
