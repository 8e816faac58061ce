// The palette fog sixteen colours a step (see fog_colours.hpp).
#include "rendering/fog.hpp"
#include "rendering/fog_colours.hpp"

// Left out where RAYCASTER_NO_AVX512 is set (see kernels.cpp).
#if defined(__x86_64__) && !defined(RAYCASTER_NO_AVX512)
#include <immintrin.h>

#include <algorithm>

namespace rc {

// The last colours by masked loads and stores, which touch nothing past them.
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) void fog_colours_avx512(const Colour* in,
                                                                                      int count, float t,
                                                                                      Colour* out) {
    for (int i = 0; i < count; i += 16) {
        const __mmask16 keep = static_cast<__mmask16>((1u << std::min(16, count - i)) - 1);
        FogLanes<16>::Ints fogged;
        fog_lanes<16>(FogLanes<16>::Ints(_mm512_maskz_loadu_epi32(keep, in + i)), t, fogged);
        // A whole vector is stored plainly: what reads it next gets it
        // straight from the store, which a masked store does not allow.
        if (keep == 0xffff)
            _mm512_storeu_si512(out + i, __m512i(fogged));
        else
            _mm512_mask_storeu_epi32(out + i, keep, __m512i(fogged));
    }
}

}  // namespace rc

#endif
