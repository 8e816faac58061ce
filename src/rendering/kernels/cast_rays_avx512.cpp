// The ray walk's AVX-512 kernel: the walks of RayWalk::step, eight rays to a
// vector, the same set-up, additions and comparisons in each lane as the
// AVX2 kernel's four, with the lanes' tests in mask registers.
#include "rendering/cast_ray.hpp"
#include "rendering/ray_walk.hpp"

// Left out where RAYCASTER_NO_AVX512 is set (see kernels.cpp).
#if defined(__x86_64__) && !defined(RAYCASTER_NO_AVX512)
#include <immintrin.h>

#define RC_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

namespace rc {

namespace {

constexpr int LANES = 8;

// Eight walks; a lane that has ended goes on stepping unseen (at most the
// other lanes' few steps, which its clamped cell cannot overflow in).
struct Walks {
    __m512d side_x, side_y, d_x, d_y;
    __m256i map_x, map_y, step_x, step_y, depth;
    __mmask8 active;  // set while the lane's walk goes on
    RaycastHit* hits;
    int lanes;  // of the eight, the rays that are real
};

// One axis of RayWalk's set-up in eight lanes: the side distance, the delta
// distance and the step, from the directions' components along it.
struct Axis {
    __m512d side, delta;
    __m256i step;
};

RC_AVX512 Axis start_axis(const double* dir, double og, int32_t cell) {
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d d = _mm512_load_pd(dir);
    const __m512d magnitude = _mm512_abs_pd(_mm512_div_pd(one, d));
    const __m512d delta = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(d, zero, _CMP_EQ_OQ), magnitude,
                                               _mm512_set1_pd(HUGE_DELTA));
    const __mmask8 negative = _mm512_cmp_pd_mask(d, zero, _CMP_LT_OQ);
    const __m512d c = _mm512_set1_pd(cell), o = _mm512_set1_pd(og);
    const __m512d to_side = _mm512_mask_blend_pd(negative, _mm512_sub_pd(_mm512_add_pd(c, one), o),
                                                 _mm512_sub_pd(o, c));
    return Axis{_mm512_mul_pd(to_side, delta), delta,
                _mm256_mask_blend_epi32(negative, _mm256_set1_epi32(1), _mm256_set1_epi32(-1))};
}

// RayWalk's set-up, eight lanes at once: the origin's cell is every lane's.
RC_AVX512 Walks start(Vec2 og, const Vec2* dirs, int m, RaycastHit* hits) {
    const RayWalk first(og, dirs[0]);
    alignas(64) double dir_x[LANES], dir_y[LANES];
    for (int k = 0; k < LANES; ++k) {
        dir_x[k] = dirs[std::min(k, m - 1)].x;
        dir_y[k] = dirs[std::min(k, m - 1)].y;
    }
    const Axis x = start_axis(dir_x, og.x, first.map_x), y = start_axis(dir_y, og.y, first.map_y);
    return Walks{x.side,
                 y.side,
                 x.delta,
                 y.delta,
                 _mm256_set1_epi32(first.map_x),
                 _mm256_set1_epi32(first.map_y),
                 x.step,
                 y.step,
                 _mm256_setzero_si256(),
                 static_cast<__mmask8>((1u << m) - 1),
                 hits,
                 m};
}

// One step of every lane; the lanes whose walks end in it write their hits.
RC_AVX512 void step(Walks& w, const GridView& map) {
    const __mmask8 x_first = _mm512_cmp_pd_mask(w.side_x, w.side_y, _CMP_LT_OQ);
    const __m512d dist = _mm512_mask_blend_pd(x_first, w.side_y, w.side_x);
    w.side_x = _mm512_mask_add_pd(w.side_x, x_first, w.side_x, w.d_x);
    w.side_y = _mm512_mask_add_pd(w.side_y, static_cast<__mmask8>(~x_first), w.side_y, w.d_y);
    w.map_x = _mm256_mask_add_epi32(w.map_x, x_first, w.map_x, w.step_x);
    w.map_y = _mm256_mask_add_epi32(w.map_y, static_cast<__mmask8>(~x_first), w.map_y, w.step_y);

    const __m256i zero = _mm256_setzero_si256();
    const __m256i width = _mm256_set1_epi32(map.width), height = _mm256_set1_epi32(map.height);
    const __mmask8 below_x = _mm256_cmplt_epi32_mask(w.map_x, zero),
                   below_y = _mm256_cmplt_epi32_mask(w.map_y, zero);
    const __mmask8 in_x = static_cast<__mmask8>(~below_x & _mm256_cmplt_epi32_mask(w.map_x, width));
    const __mmask8 in_y = static_cast<__mmask8>(~below_y & _mm256_cmplt_epi32_mask(w.map_y, height));
    // Left the grid across a side it keeps moving away from: a miss.
    const __mmask8 leaving = static_cast<__mmask8>(
        (below_x & _mm256_cmplt_epi32_mask(w.step_x, zero)) |
        (~(below_x | in_x) & _mm256_cmpgt_epi32_mask(w.step_x, zero)) |
        (below_y & _mm256_cmplt_epi32_mask(w.step_y, zero)) |
        (~(below_y | in_y) & _mm256_cmpgt_epi32_mask(w.step_y, zero)));
    const unsigned inside = in_x & in_y;

    // The walls among the cells entered, as lane bits.
    unsigned hit = 0;
    if (inside != 0) {
        alignas(32) int32_t index[LANES];
        _mm256_store_si256(reinterpret_cast<__m256i*>(index),
                           _mm256_add_epi32(_mm256_mullo_epi32(w.map_y, width), w.map_x));
        for (int k = 0; k < LANES; ++k)
            if ((inside & (1u << k)) && map.cells[index[k]] > 0) hit |= 1u << k;
    }
    const __mmask8 too_deep = _mm256_cmpgt_epi32_mask(w.depth,
                                                      _mm256_set1_epi32(static_cast<int32_t>(DEPTH_LIMIT)));
    const __mmask8 too_far = _mm512_cmp_pd_mask(dist, _mm512_set1_pd(DIST_LIMIT), _CMP_GT_OQ);
    const unsigned ends = leaving | hit | too_deep | too_far;
    const unsigned ending = ends & w.active;
    w.depth = _mm256_sub_epi32(w.depth, _mm256_set1_epi32(-1));
    if (ending == 0) return;

    alignas(64) double d[LANES];
    alignas(32) int32_t mx[LANES], my[LANES];
    _mm512_store_pd(d, dist);
    _mm256_store_si256(reinterpret_cast<__m256i*>(mx), w.map_x);
    _mm256_store_si256(reinterpret_cast<__m256i*>(my), w.map_y);
    for (int k = 0; k < w.lanes; ++k) {
        const unsigned bit = 1u << k;
        if (!(ending & bit)) continue;
        w.hits[k] = !(leaving & bit) && (hit & bit)
                        ? RaycastHit{d[k], x_first & bit ? 0 : 1, {mx[k], my[k]}, true}
                        : MISS;
    }
    w.active = static_cast<__mmask8>(w.active & ~ends);
}

}  // namespace

// Two vectors of eight walks take turns a step at a time: each step waits on
// the one before it in the same vector, and the other vector fills that wait.
RC_AVX512 void cast_rays_avx512(GridView map, Vec2 og, const Vec2* dirs, int n, RaycastHit* hits) {
    for (int i = 0; i < n; i += 2 * LANES) {
        const int m0 = std::min(LANES, n - i);
        const int m1 = std::min(LANES, n - i - m0);
        Walks a = start(og, dirs + i, m0, hits + i);
        Walks b = m1 > 0 ? start(og, dirs + i + LANES, m1, hits + i + LANES) : a;
        if (m1 <= 0) b.active = 0;
        while (a.active | b.active) {
            step(a, map);
            step(b, map);
        }
    }
}

}  // namespace rc

#endif
