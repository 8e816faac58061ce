// The palette fog eight colours a step (see fog_colours.hpp).
#include "rendering/fog.hpp"
#include "rendering/fog_colours.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>

namespace rc {

// The last colours by masked loads and stores, which touch nothing past them.
__attribute__((target("avx2"))) void fog_colours_avx2(const Colour* in, int count, float t, Colour* out) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < count; i += 8) {
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(std::min(8, count - i)), lanes);
        FogLanes<8>::Ints fogged;
        fog_lanes<8>(FogLanes<8>::Ints(_mm256_maskload_epi32(reinterpret_cast<const int*>(in + i), keep)), t,
                     fogged);
        // A whole vector is stored plainly: what reads it next gets it
        // straight from the store, which a masked store does not allow.
        if (count - i >= 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), __m256i(fogged));
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), keep, __m256i(fogged));
    }
}

}  // namespace rc

#endif
