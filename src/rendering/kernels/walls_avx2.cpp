// The wall pass's AVX2 kernels: the same values as their portable forms in
// walls.cpp, sixteen or four columns at a time.
#include "rendering/pixels.hpp"
#include "rendering/wall_frame.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

namespace rc {

namespace {

// Rows y0 to y1 of a band that only some of its columns cover.
__attribute__((target("avx2"))) void flat_partial_rows(const WallFrame& w, int x0, int y0, int y1,
                                                       Colour* pixels) {
    const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0));
    const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0 + 8));
    const __m256i s0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_start + x0));
    const __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_start + x0 + 8));
    const __m256i e0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_end + x0));
    const __m256i e1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_end + x0 + 8));
    for (int y = y0; y < y1; ++y) {
        __m256i* out = reinterpret_cast<__m256i*>(row_of(pixels, y) + x0);
        const __m256i yv = _mm256_set1_epi32(y);
        const __m256i y_next = _mm256_set1_epi32(y + 1);
        // start <= y < end
        const __m256i m0 = _mm256_and_si256(_mm256_cmpgt_epi32(y_next, s0), _mm256_cmpgt_epi32(e0, yv));
        const __m256i m1 = _mm256_and_si256(_mm256_cmpgt_epi32(y_next, s1), _mm256_cmpgt_epi32(e1, yv));
        _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), c0, m0));
        _mm256_storeu_si256(out + 1, _mm256_blendv_epi8(_mm256_loadu_si256(out + 1), c1, m1));
    }
}

}  // namespace

__attribute__((target("avx2"))) void flat_band_avx2(const WallFrame& w, int b, Colour* pixels) {
    const FlatBandRows r = flat_band_rows_of(w, b);
    const int x0 = b * BAND;
    flat_partial_rows(w, x0, r.first, r.inner_first, pixels);
    const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0));
    const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0 + 8));
    for (int y = r.inner_first; y < r.inner_last; ++y) {
        __m256i* out = reinterpret_cast<__m256i*>(row_of(pixels, y) + x0);
        _mm256_storeu_si256(out, c0);
        _mm256_storeu_si256(out + 1, c1);
    }
    flat_partial_rows(w, x0, r.inner_last, r.last, pixels);
}

__attribute__((target("avx2"))) void textured_full_row_avx2(WallFrame& w, const PreparedTexture& tex, int k0,
                                                            int k1, uint32_t* row) {
    const __m128i hm = _mm_set1_epi32(tex.height - 1);
    const __m128i lane_table = _mm_setr_epi32(0, tex.height, 2 * tex.height, 3 * tex.height);
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        const __m256d p = _mm256_loadu_pd(w.tex_pos + k);
        _mm256_storeu_pd(w.tex_pos + k, _mm256_add_pd(p, _mm256_loadu_pd(w.tex_step + k)));
        const __m128i ty = _mm_and_si128(_mm256_cvttpd_epi32(p), hm);
        alignas(16) uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(ty, lane_table));
        const uint32_t* table = w.table + (k - k0) * tex.height;
        row[w.tex_column[k]] = table[at[0]];
        row[w.tex_column[k + 1]] = table[at[1]];
        row[w.tex_column[k + 2]] = table[at[2]];
        row[w.tex_column[k + 3]] = table[at[3]];
    }
    const int32_t hmi = tex.height - 1;
    for (; k < k1; ++k) {
        row[w.tex_column[k]] = w.table[(k - k0) * tex.height + (static_cast<int32_t>(w.tex_pos[k]) & hmi)];
        w.tex_pos[k] += w.tex_step[k];
    }
}

}  // namespace rc

#endif
