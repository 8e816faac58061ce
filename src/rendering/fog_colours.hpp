// The palette fog of fog.hpp's fog_colours, N colours a step in the
// compiler's generic vectors. Each kernel set compiles it at its own width,
// with its own loads and stores for the last colours (fog.cpp,
// kernels/fog_*.cpp). Every step is fog_channel's, in the same order and
// precision (the division is exact to the last bit), so every width gives
// fog_channel's bytes.
#pragma once

#include <cstdint>

#include "model/frame.hpp"

namespace rc {

// The vectors of N lanes.
template <int N>
struct FogLanes;
template <>
struct FogLanes<4> {
    using Ints = int32_t __attribute__((vector_size(16)));
    using Floats = float __attribute__((vector_size(16)));
};
template <>
struct FogLanes<8> {
    using Ints = int32_t __attribute__((vector_size(32)));
    using Floats = float __attribute__((vector_size(32)));
};
template <>
struct FogLanes<16> {
    using Ints = int32_t __attribute__((vector_size(64)));
    using Floats = float __attribute__((vector_size(64)));
};

// N colours' fog, the colours one to a lane.
template <int N>
__attribute__((always_inline)) inline void fog_lanes(const typename FogLanes<N>::Ints& colours, float t,
                                                     typename FogLanes<N>::Ints& fogged) {
    using Ints = typename FogLanes<N>::Ints;
    using Floats = typename FogLanes<N>::Floats;
    fogged = Ints{};
    for (int shift = 0; shift < 32; shift += 8) {
        const Floats c = __builtin_convertvector((colours >> shift) & 0xff, Floats) / 255.0f;
        const Floats v = (c + t * (1.0f - c)) * 255.0f;
        // The clamps as masks: v >= 255 gives 255, then below 0 or NaN 0.
        const Ints over = v >= 255.0f;
        Floats u = reinterpret_cast<Floats>((over & reinterpret_cast<Ints>(Floats{} + 255.0f)) |
                                            (~over & reinterpret_cast<Ints>(v)));
        u = reinterpret_cast<Floats>(reinterpret_cast<Ints>(u) & (u >= 0.0f));
        fogged |= __builtin_convertvector(u, Ints) << shift;
    }
}

}  // namespace rc
