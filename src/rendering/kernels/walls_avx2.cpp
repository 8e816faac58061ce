// The wall pass's AVX2 kernels: the same values as their portable forms in
// walls.cpp, sixteen columns at a time.
#include <algorithm>

#include "rendering/pixels.hpp"
#include "rendering/wall_frame.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

namespace rc {

namespace {

// Rows y0 to y1 of a band that only some of its columns cover.
__attribute__((target("avx2"))) void flat_partial_rows(const WallFrame& w, int x0, int y0, int y1,
                                                       Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0));
    const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0 + 8));
    const __m256i s0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_start + x0));
    const __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_start + x0 + 8));
    const __m256i e0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_end + x0));
    const __m256i e1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_end + x0 + 8));
    for (int y = y0; y < y1; ++y) {
        __m256i* out = reinterpret_cast<__m256i*>(row_of(pixels, width, y) + x0);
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
    const int width = w.view.width;  // held: a store through the rows may alias w
    const FlatBandRows r = flat_band_rows_of(w, b);
    const int x0 = b * BAND;
    flat_partial_rows(w, x0, r.first, r.inner_first, pixels);
    const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0));
    const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0 + 8));
    for (int y = r.inner_first; y < r.inner_last; ++y) {
        __m256i* out = reinterpret_cast<__m256i*>(row_of(pixels, width, y) + x0);
        _mm256_storeu_si256(out, c0);
        _mm256_storeu_si256(out + 1, c1);
    }
    flat_partial_rows(w, x0, r.inner_last, r.last, pixels);
}

namespace {

// Whether entries ka to kb are RUN screen columns side by side.
bool whole_run(const WallFrame& w, int ka, int kb) {
    return kb - ka == RUN && w.tex_column[kb - 1] - w.tex_column[ka] == RUN - 1;
}

// The texel index of each of the sixteen lanes in the table, at their
// positions pos.
__attribute__((target("avx2"))) inline void texel_indices(const __m256d* pos, __m256i hm, __m256i at0,
                                                          __m256i at1, int32_t* index) {
    const __m256i ty0 = _mm256_set_m128i(_mm256_cvttpd_epi32(pos[1]), _mm256_cvttpd_epi32(pos[0]));
    const __m256i ty1 = _mm256_set_m128i(_mm256_cvttpd_epi32(pos[3]), _mm256_cvttpd_epi32(pos[2]));
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_add_epi32(_mm256_and_si256(ty0, hm), at0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(index + 8),
                       _mm256_add_epi32(_mm256_and_si256(ty1, hm), at1));
}

}  // namespace

// Sixteen columns side by side, row by row: each row of the run is one
// stretch of sixteen pixels, and the sixteen texture positions stay in
// registers down the rows. The texels are read one by one: the processor's
// gathers are slower than separate loads. In the rows that only some of the
// spans cover, the others keep their pixels and their positions. Other runs
// take the portable kernel.
__attribute__((target("avx2"))) void textured_run_avx2(const WallFrame& w, const PreparedTexture& tex, int ka,
                                                       int kb, Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    if (!whole_run(w, ka, kb)) {
        textured_run_portable(w, tex, ka, kb, pixels);
        return;
    }
    const __m256i hm = _mm256_set1_epi32(tex.height - 1);
    const __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w.tex_table + ka));
    const __m256i at1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w.tex_table + ka + 8));
    __m256d pos[4], step[4];
    for (int i = 0; i < 4; ++i) {
        pos[i] = _mm256_loadu_pd(w.tex_pos + ka + 4 * i);
        step[i] = _mm256_loadu_pd(w.tex_step + ka + 4 * i);
    }
    int y0 = w.view.height, y1 = 0, inner0 = 0, inner1 = w.view.height;
    for (int k = ka; k < kb; ++k) {
        y0 = std::min(y0, w.tex_start[k]);
        y1 = std::max(y1, w.tex_end[k]);
        inner0 = std::max(inner0, w.tex_start[k]);
        inner1 = std::min(inner1, w.tex_end[k]);
    }
    const uint32_t* table = w.table;
    alignas(32) int32_t index[RUN];
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_of(pixels, width, y) + w.tex_column[ka];
        texel_indices(pos, hm, at0, at1, index);
        if (y >= inner0 && y < inner1) {
            for (int j = 0; j < RUN; ++j) row[j] = table[index[j]];
            for (int i = 0; i < 4; ++i) pos[i] = _mm256_add_pd(pos[i], step[i]);
            continue;
        }
        alignas(32) int64_t inside[RUN];
        for (int j = 0; j < RUN; ++j) {
            const bool in = w.tex_start[ka + j] <= y && y < w.tex_end[ka + j];
            inside[j] = in ? -1 : 0;
            if (in) row[j] = table[index[j]];
        }
        for (int i = 0; i < 4; ++i) {
            const __m256d moves = _mm256_load_pd(reinterpret_cast<const double*>(inside + 4 * i));
            pos[i] = _mm256_blendv_pd(pos[i], _mm256_add_pd(pos[i], step[i]), moves);
        }
    }
}

// Eight texels a lookup, the palette in two registers: an index above 7
// takes the second one's entry.
__attribute__((target("avx2"))) void fogged_column_avx2(const uint8_t* index, int32_t height,
                                                        const Colour* fogged, int32_t colours,
                                                        uint32_t* out) {
    if (colours > 16 || height % 8 != 0) {
        fogged_column_portable(index, height, fogged, colours, out);
        return;
    }
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fogged));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fogged + 8));
    const __m256i seven = _mm256_set1_epi32(7);
    for (int32_t ty = 0; ty < height; ty += 8) {
        const __m256i i = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(index + ty)));
        const __m256i v = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, i),
                                             _mm256_permutevar8x32_epi32(high, i),
                                             _mm256_cmpgt_epi32(i, seven));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + ty), v);
    }
}

}  // namespace rc

#endif
