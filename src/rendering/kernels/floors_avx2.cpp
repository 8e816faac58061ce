// The floor pass's AVX2 kernel: the same values as floor_rows_portable in
// floors.cpp, one row per lane.
#include "rendering/floor_rows.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/pow2.hpp"

namespace rc {

namespace {

// Four safe rows at once, one per lane: each lane keeps its own row's chain
// of additions, so every value is the one the portable code computes.
//
// With power-of-two sides and coordinates that are not negative (and small
// enough that x * width fits an int32), floor(x * w) & (w - 1) is the texel
// column trunc((x - floor(x)) * w) & (w - 1): then x - floor(x) and the
// products are all exact. Below 0 they are not: just under a cell edge
// x - floor(x) rounds up to 1 and the column wraps to 0.
template <bool POW2>
__attribute__((target("avx2"))) void rows_avx2(const FloorRow* const* rows, const PreparedTexture& tex,
                                               const LaneFog& fogged, Colour* pixels) {
    __m256d px = _mm256_setr_pd(rows[0]->pos.x, rows[1]->pos.x, rows[2]->pos.x, rows[3]->pos.x);
    __m256d py = _mm256_setr_pd(rows[0]->pos.y, rows[1]->pos.y, rows[2]->pos.y, rows[3]->pos.y);
    const __m256d sx = _mm256_setr_pd(rows[0]->step.x, rows[1]->step.x, rows[2]->step.x, rows[3]->step.x);
    const __m256d sy = _mm256_setr_pd(rows[0]->step.y, rows[1]->step.y, rows[2]->step.y, rows[3]->step.y);
    const __m256d w = _mm256_set1_pd(tex.width);
    const __m256d h = _mm256_set1_pd(tex.height);
    const __m128i wm = _mm_set1_epi32(tex.width - 1);
    const __m128i hm = _mm_set1_epi32(tex.height - 1);
    const __m128i wv = _mm_set1_epi32(tex.width);
    const __m128i shift = _mm_cvtsi32_si128(__builtin_ctz(static_cast<unsigned>(tex.width)));

    uint32_t* f[4];
    for (int l = 0; l < 4; ++l) f[l] = reinterpret_cast<uint32_t*>(floor_row(pixels, rows[l]->y));

    const uint8_t* index_bytes = tex.index.data();
    for (int x = 0; x < SCREEN_WIDTH; x += 4) {
        // Texel indices of four columns, one vector per column, a lane per row;
        // unsigned, so that they widen to addresses for free.
        alignas(16) uint32_t idx[4][4];
        for (int j = 0; j < 4; ++j) {
            __m128i tx, ty, i;
            if (POW2) {
                tx = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_mul_pd(px, w))), wm);
                ty = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_mul_pd(py, h))), hm);
                i = _mm_or_si128(_mm_sll_epi32(ty, shift), tx);
            } else {
                __m256d fx = _mm256_sub_pd(px, _mm256_floor_pd(px));
                __m256d fy = _mm256_sub_pd(py, _mm256_floor_pd(py));
                tx = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(fx, w)), wm);
                ty = _mm_and_si128(_mm256_cvttpd_epi32(_mm256_mul_pd(fy, h)), hm);
                i = _mm_add_epi32(_mm_mullo_epi32(ty, wv), tx);
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(idx[j]), i);
            px = _mm256_add_pd(px, sx);
            py = _mm256_add_pd(py, sy);
        }
        // Gathers are slow on some processors; plain loads are not.
        for (int l = 0; l < 4; ++l) {
            const uint32_t* fog_l = reinterpret_cast<const uint32_t*>(fogged[l]);
            uint32_t* out = f[l] + x;
            out[0] = fog_l[index_bytes[idx[0][l]]];
            out[1] = fog_l[index_bytes[idx[1][l]]];
            out[2] = fog_l[index_bytes[idx[2][l]]];
            out[3] = fog_l[index_bytes[idx[3][l]]];
        }
    }
    for (int l = 0; l < 4; ++l)
        std::memcpy(ceiling_row(pixels, rows[l]->y), floor_row(pixels, rows[l]->y), SCREEN_WIDTH * sizeof(Colour));
}

// Over the whole row x stays at 0 or above, and x * side below 2^30.
bool row_fits_pow2(const FloorRow& r, int32_t side) {
    auto ok = [side](double start, double step) {
        const double reach = (SCREEN_WIDTH + 1) * std::fabs(step);
        return start - reach >= 0.0 && (start + reach) * side < 1073741824.0;
    };
    return ok(r.pos.x, r.step.x) && ok(r.pos.y, r.step.y);
}

}  // namespace

void floor_rows_avx2(const FloorRow* const* rows, const PreparedTexture& tex, const LaneFog& fogged,
                     Colour* pixels) {
    const int32_t side = std::max(tex.width, tex.height);
    bool pow2 = is_power_of_two(tex.width) && is_power_of_two(tex.height);
    for (int l = 0; l < 4 && pow2; ++l) pow2 = row_fits_pow2(*rows[l], side);
    if (pow2)
        rows_avx2<true>(rows, tex, fogged, pixels);
    else
        rows_avx2<false>(rows, tex, fogged, pixels);
}

}  // namespace rc

#endif
