#include "rendering/fog.hpp"

namespace rc {

Colour apply_fog(Colour texel, float t) {
    return Colour{fog_channel(texel.r, t), fog_channel(texel.g, t), fog_channel(texel.b, t),
                  fog_channel(texel.a, t)};
}

void FogTable::build(float t) {
    for (int b = 0; b < 256; ++b) value[b] = fog_channel(static_cast<uint8_t>(b), t);
}

void fog_colours(const Colour* in, int count, float t, Colour* out) {
    for (int i = 0; i < count; ++i) out[i] = apply_fog(in[i], t);
}

}  // namespace rc
