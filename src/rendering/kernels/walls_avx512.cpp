// The wall pass's AVX-512 kernel for textured spans: the same values as
// textured_run_portable in walls.cpp, sixteen columns at a time.
// GCC 12's own AVX-512 headers leave a vector undefined on purpose before
// filling it, and warn about it (clang knows neither the warning nor the fault).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <algorithm>

#include "rendering/pixels.hpp"
#include "rendering/wall_frame.hpp"

// Left out where RAYCASTER_NO_AVX512 is set (see kernels.cpp).
#if defined(__x86_64__) && !defined(RAYCASTER_NO_AVX512)
#include <immintrin.h>

#define RC_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
#define RC_AVX512_INLINE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), always_inline))

namespace rc {

namespace {

// Whether entries ka to kb are RUN screen columns side by side.
bool whole_run(const WallFrame& w, int ka, int kb) {
    return kb - ka == RUN && w.tex_column[kb - 1] - w.tex_column[ka] == RUN - 1;
}

// The texel changes a row over the sixteen columns (the sum of their steps)
// above which a run takes the AVX2 kernel: it reads every column's texel
// every row, with no branch to mispredict, and pays off once most rows
// change some texel. (The processor's gathers are slower than either.)
constexpr double CHANGES = 4.0;

}  // namespace

// Sixteen columns side by side, row by row: each row of the run is one store
// of sixteen pixels, and the sixteen texture positions stay in registers down the rows. A wall close by
// is magnified, and most rows show the same texels as the row above: the
// texels are read again only for the columns whose texel index changed, and
// of columns that show the same texels all the way down only for the first.
// The rows that every span covers store whole; only the few above and below
// them take a masked store (a slow one on this processor). Runs of columns
// not side by side take the portable kernel.
RC_AVX512 void textured_run_avx512(const WallFrame& w, const PreparedTexture& tex, int ka, int kb,
                                   Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    if (!whole_run(w, ka, kb)) {
        textured_run_portable(w, tex, ka, kb, pixels);
        return;
    }
    const __m512i hm = _mm512_set1_epi32(tex.height - 1);
    const __m512i at = _mm512_loadu_si512(w.tex_table + ka);
    const __m512i start = _mm512_loadu_si512(w.tex_start + ka);
    const __m512i end = _mm512_loadu_si512(w.tex_end + ka);
    __m512d pos_lo = _mm512_loadu_pd(w.tex_pos + ka), pos_hi = _mm512_loadu_pd(w.tex_pos + ka + 8);
    const __m512d step_lo = _mm512_loadu_pd(w.tex_step + ka), step_hi = _mm512_loadu_pd(w.tex_step + ka + 8);
    if (_mm512_reduce_add_pd(_mm512_add_pd(step_lo, step_hi)) > CHANGES) {
        textured_run_avx2(w, tex, ka, kb, pixels);
        return;
    }
    const int y0 = _mm512_reduce_min_epi32(start), y1 = _mm512_reduce_max_epi32(end);
    // The rows every span covers, inside those any covers.
    const int inner0 = std::clamp(_mm512_reduce_max_epi32(start), y0, y1);
    const int inner1 = std::clamp(_mm512_reduce_min_epi32(end), inner0, y1);
    const uint32_t* table = w.table;
    // A column with the table entry, span and texture positions of the one
    // to its left shows its texels in every row: it takes them from the
    // first of those columns, its leader, and only leaders read texels.
    alignas(64) int32_t leader_of[RUN];
    unsigned leaders = 0;
    for (int j = 0; j < RUN; ++j) {
        const int k = ka + j;
        const bool same = j > 0 && w.tex_table[k] == w.tex_table[k - 1] && w.tex_pos[k] == w.tex_pos[k - 1] &&
                          w.tex_step[k] == w.tex_step[k - 1] && w.tex_start[k] == w.tex_start[k - 1] &&
                          w.tex_end[k] == w.tex_end[k - 1];
        leader_of[j] = same ? leader_of[j - 1] : j;
        if (!same) leaders |= 1u << j;
    }
    const __m512i leader = _mm512_load_si512(leader_of);
    // No index is negative: the first row reads every leader's texel.
    __m512i index = _mm512_set1_epi32(-1), led = _mm512_setzero_si512(), texels = led;
    uint32_t* row = row_of(pixels, width, y0) + w.tex_column[ka];
    // The texels of the positions now, read again where a leader's index
    // changed.
    auto texels_now = [&]() RC_AVX512_INLINE {
        const __m512i ty = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(pos_lo)),
                                              _mm512_cvttpd_epi32(pos_hi), 1);
        const __m512i now = _mm512_add_epi32(_mm512_and_si512(ty, hm), at);
        const __mmask16 changed = _mm512_mask_cmpneq_epi32_mask(static_cast<__mmask16>(leaders), now, index);
        if (changed) {
            alignas(64) int32_t at_now[RUN];
            _mm512_store_si512(at_now, now);
            for (unsigned m = changed; m != 0; m &= m - 1) {
                const int j = __builtin_ctz(m);
                led = _mm512_mask_set1_epi32(led, static_cast<__mmask16>(1u << j), table[at_now[j]]);
            }
            texels = _mm512_permutexvar_epi32(leader, led);
            index = now;
        }
    };
    // Rows that only some spans cover: a masked store, and only those
    // columns' positions move.
    auto partial_rows = [&](int from, int to) RC_AVX512_INLINE {
        for (int y = from; y < to; ++y, row += width) {
            const __m512i yv = _mm512_set1_epi32(y);
            // start <= y < end
            const __mmask16 in = _mm512_cmple_epi32_mask(start, yv) & _mm512_cmpgt_epi32_mask(end, yv);
            texels_now();
            _mm512_mask_storeu_epi32(row, in, texels);
            pos_lo = _mm512_mask_add_pd(pos_lo, static_cast<__mmask8>(in), pos_lo, step_lo);
            pos_hi = _mm512_mask_add_pd(pos_hi, static_cast<__mmask8>(in >> 8), pos_hi, step_hi);
        }
    };
    partial_rows(y0, inner0);
    for (int y = inner0; y < inner1; ++y, row += width) {
        texels_now();
        _mm512_storeu_si512(row, texels);
        pos_lo = _mm512_add_pd(pos_lo, step_lo);
        pos_hi = _mm512_add_pd(pos_hi, step_hi);
    }
    partial_rows(inner1, y1);
}

// Sixteen texels a lookup, a palette of up to 32 colours in two registers.
RC_AVX512 void fogged_column_avx512(const uint8_t* index, int32_t height, const Colour* fogged,
                                    int32_t colours, uint32_t* out) {
    if (colours > 32 || height % 16 != 0) {
        fogged_column_portable(index, height, fogged, colours, out);
        return;
    }
    const __m512i low = _mm512_loadu_si512(fogged), high = _mm512_loadu_si512(fogged + 16);
    for (int32_t ty = 0; ty < height; ty += 16) {
        const __m512i i = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(index + ty)));
        _mm512_storeu_si512(out + ty, _mm512_permutex2var_epi32(low, i, high));
    }
}

}  // namespace rc

#endif
