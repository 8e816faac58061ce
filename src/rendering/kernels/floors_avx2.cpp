// The floor pass's AVX2 kernel: the same values as floor_rows_portable in
// floor_kernel.cpp, one row per lane, eight rows in two vectors so that two
// chains of additions per axis are in flight.
#include "rendering/floor_rows.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

namespace rc {

namespace {

constexpr int L = FLOOR_LANES;

// In texels (POW2) v is x * side; GENERAL then takes x back exactly.
template <FloorAxis A, bool POW2>
__attribute__((target("avx2"))) inline __m128i texels(__m256d v, __m256d side, __m256d inverse,
                                                      __m128i mask) {
    if constexpr (A == FloorAxis::NON_NEGATIVE) {
        return _mm_and_si128(_mm256_cvttpd_epi32(v), mask);
    } else if constexpr (A == FloorAxis::NEGATIVE) {
        return _mm_and_si128(_mm256_cvttpd_epi32(_mm256_floor_pd(v)), mask);
    } else {
        const __m256d x = POW2 ? _mm256_mul_pd(v, inverse) : v;
        return _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(x, _mm256_floor_pd(x)), side)),
                             mask);
    }
}

__attribute__((target("avx2"))) inline __m256d lanes_of(const FloorLanes& lanes, int g, bool y, bool step,
                                                        double k) {
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const FloorRow& r = *lanes.rows[4 * g + i];
        const Vec2 a = step ? r.step : r.pos;
        v[i] = (y ? a.y : a.x) * k;
    }
    return _mm256_setr_pd(v[0], v[1], v[2], v[3]);
}

// The lanes' points, kept in texels where the sides are powers of two.
struct Chains {
    __m256d px[2], py[2], sx[2], sy[2];
};

struct Rows {
    const PreparedTexture& tex;
    const FloorCover& cover;
    int32_t p;       // the last lane's row pair
    int stride;      // the frame's width
    uint32_t* f[L];  // the floor rows and their ceiling mirrors
    uint32_t* m[L];
    const int32_t* fogs[L];
};

// Blocks begin to end of the lanes' rows. With SEQUENCE the lanes are eight
// consecutive rows and their palettes lie one after another: every row and
// palette is then an offset from the first, and the pointers need no
// registers.
template <FloorAxis AX, FloorAxis AY, bool POW2, bool SEQUENCE>
__attribute__((target("avx2"))) void stretch_avx2(Chains& chains, const Rows& rows, int begin, int end) {
    // A copy the stores cannot alias, so that the chains stay in registers.
    Chains c = chains;
    const PreparedTexture& tex = rows.tex;
    const __m256d w = _mm256_set1_pd(tex.width);
    const __m256d h = _mm256_set1_pd(tex.height);
    const __m256d iw = _mm256_set1_pd(1.0 / tex.width);  // exact for powers of two
    const __m256d ih = _mm256_set1_pd(1.0 / tex.height);
    const __m128i wm = _mm_set1_epi32(tex.width - 1);
    const __m128i hm = _mm_set1_epi32(tex.height - 1);
    const __m128i wv = _mm_set1_epi32(tex.width);
    const __m128i shift = _mm_cvtsi32_si128(POW2 ? __builtin_ctz(static_cast<unsigned>(tex.width)) : 0);
    const uint8_t* index_bytes = tex.index.data();
    // Local copies for the same reason; in a sequence only the first rows'.
    constexpr int K = SEQUENCE ? 1 : L;
    uint32_t* f[K];
    uint32_t* m[K];
    const int32_t* fogs[K];
    for (int l = 0; l < K; ++l) {
        f[l] = rows.f[l];
        m[l] = rows.m[l];
        fogs[l] = rows.fogs[l];
    }
    const int32_t* hidden = rows.cover.hidden;
    const int32_t p = rows.p;
    const ptrdiff_t stride = rows.stride;

    for (int b = begin; b < end; ++b) {
        if (hidden[b] > p) {
            for (int j = 0; j < FLOOR_BLOCK; ++j)
                for (int g = 0; g < 2; ++g) {
                    c.px[g] = _mm256_add_pd(c.px[g], c.sx[g]);
                    c.py[g] = _mm256_add_pd(c.py[g], c.sy[g]);
                }
            continue;
        }
        // Texel indices of the block's columns, one row per lane; unsigned,
        // so that they widen to addresses for free.
        alignas(32) uint32_t idx[FLOOR_BLOCK][L];
        for (int j = 0; j < FLOOR_BLOCK; ++j) {
            for (int g = 0; g < 2; ++g) {
                const __m128i tx = texels<AX, POW2>(c.px[g], w, iw, wm);
                const __m128i ty = texels<AY, POW2>(c.py[g], h, ih, hm);
                const __m128i i = POW2 ? _mm_or_si128(_mm_sll_epi32(ty, shift), tx)
                                       : _mm_add_epi32(_mm_mullo_epi32(ty, wv), tx);
                // Two indices a move to the integer registers: the vector
                // units are the busy ones.
                const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(i));
                const uint64_t high = static_cast<uint64_t>(_mm_extract_epi64(i, 1));
                idx[j][4 * g] = static_cast<uint32_t>(low);
                idx[j][4 * g + 1] = static_cast<uint32_t>(low >> 32);
                idx[j][4 * g + 2] = static_cast<uint32_t>(high);
                idx[j][4 * g + 3] = static_cast<uint32_t>(high >> 32);
                c.px[g] = _mm256_add_pd(c.px[g], c.sx[g]);
                c.py[g] = _mm256_add_pd(c.py[g], c.sy[g]);
            }
        }
        // Gathers are slow on some processors; plain loads are not. Each
        // row's four pixels go to the floor and to the ceiling as one store.
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const int32_t* fog = SEQUENCE ? fogs[0] + 256 * l : fogs[l % K];
            __m128i v = _mm_cvtsi32_si128(fog[index_bytes[idx[0][l]]]);
            v = _mm_insert_epi32(v, fog[index_bytes[idx[1][l]]], 1);
            v = _mm_insert_epi32(v, fog[index_bytes[idx[2][l]]], 2);
            v = _mm_insert_epi32(v, fog[index_bytes[idx[3][l]]], 3);
            uint32_t* floor_out = SEQUENCE ? f[0] + l * stride : f[l % K];
            uint32_t* ceiling_out = SEQUENCE ? m[0] - l * stride : m[l % K];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(floor_out + b * FLOOR_BLOCK), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ceiling_out + b * FLOOR_BLOCK), v);
        }
    }
    chains = c;
}

template <bool POW2, bool SEQUENCE>
__attribute__((target("avx2"))) void rows_avx2(const FloorLanes& lanes, const PreparedTexture& tex,
                                               const FloorCover& cover, Colour* pixels) {
    const double kx = POW2 ? tex.width : 1.0;
    const double ky = POW2 ? tex.height : 1.0;
    Chains c;
    for (int g = 0; g < 2; ++g) {
        c.px[g] = lanes_of(lanes, g, false, false, kx);
        c.py[g] = lanes_of(lanes, g, true, false, ky);
        c.sx[g] = lanes_of(lanes, g, false, true, kx);
        c.sy[g] = lanes_of(lanes, g, true, true, ky);
    }
    Rows rows{tex, cover, lanes.rows[L - 1]->y - lanes.view.horizon(), lanes.view.width, {}, {}, {}};
    for (int l = 0; l < L; ++l) {
        rows.f[l] = reinterpret_cast<uint32_t*>(floor_row(pixels, lanes.view, lanes.rows[l]->y));
        rows.m[l] = reinterpret_cast<uint32_t*>(ceiling_row(pixels, lanes.view, lanes.rows[l]->y));
        rows.fogs[l] = reinterpret_cast<const int32_t*>(lanes.fogged[l]);
    }
    const FloorPlan plan = plan_floor_rows(lanes, tex, visible_blocks(lanes, cover));
    for (int i = 0; i < plan.count; ++i) {
        run_stretch(plan.stretches[i], [&]<FloorAxis AX, FloorAxis AY>(int begin, int end) {
            if constexpr (POW2 || (AX == FloorAxis::GENERAL && AY == FloorAxis::GENERAL))
                stretch_avx2<AX, AY, POW2, SEQUENCE>(c, rows, begin, end);
        });
    }
}

}  // namespace

void floor_rows_avx2(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                     Colour* pixels) {
    const bool sequence = lanes_in_sequence(lanes);
    const bool pow2 = is_power_of_two(tex.width) && is_power_of_two(tex.height);
    if (pow2 && sequence)
        rows_avx2<true, true>(lanes, tex, cover, pixels);
    else if (pow2)
        rows_avx2<true, false>(lanes, tex, cover, pixels);
    else
        rows_avx2<false, false>(lanes, tex, cover, pixels);
}

}  // namespace rc

#endif
