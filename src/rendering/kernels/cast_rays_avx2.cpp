// The ray walk's AVX2 kernel: the walks of RayWalk::step, four rays to a
// vector, the same set-up, additions and comparisons in each lane.
#include "rendering/cast_ray.hpp"
#include "rendering/ray_walk.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

namespace rc {

namespace {

constexpr int LANES = 4;

// Four walks; a lane that has ended goes on stepping unseen (at most the
// other lanes' few steps, which its clamped cell cannot overflow in).
struct Walks {
    __m256d side_x, side_y, d_x, d_y;
    __m128i map_x, map_y, step_x, step_y, depth;
    __m128i active;  // all ones while the lane's walk goes on
    RaycastHit* hits;
    int lanes;  // of the four, the rays that are real
};

// The low halves of the four 64-bit lanes of a mask.
__attribute__((target("avx2"))) inline __m128i narrow(__m256d mask) {
    const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask), evens));
}

// One axis of RayWalk's set-up in four lanes: the side distance, the delta
// distance and the step, from the directions' components along it.
struct Axis {
    __m256d side, delta;
    __m128i step;
};

__attribute__((target("avx2"))) Axis start_axis(const double* dir, double og, int32_t cell) {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d d = _mm256_load_pd(dir);
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_div_pd(one, d));
    const __m256d delta = _mm256_blendv_pd(magnitude, _mm256_set1_pd(HUGE_DELTA),
                                           _mm256_cmp_pd(d, zero, _CMP_EQ_OQ));
    const __m256d negative = _mm256_cmp_pd(d, zero, _CMP_LT_OQ);
    const __m256d c = _mm256_set1_pd(cell), o = _mm256_set1_pd(og);
    const __m256d to_side = _mm256_blendv_pd(_mm256_sub_pd(_mm256_add_pd(c, one), o), _mm256_sub_pd(o, c),
                                             negative);
    return Axis{_mm256_mul_pd(to_side, delta), delta, _mm_or_si128(narrow(negative), _mm_set1_epi32(1))};
}

// RayWalk's set-up, four lanes at once: the origin's cell is every lane's.
__attribute__((target("avx2"))) Walks start(Vec2 og, const Vec2* dirs, int m, RaycastHit* hits) {
    const RayWalk first(og, dirs[0]);
    alignas(32) double dir_x[LANES], dir_y[LANES];
    alignas(16) int32_t on[LANES];
    for (int k = 0; k < LANES; ++k) {
        dir_x[k] = dirs[std::min(k, m - 1)].x;
        dir_y[k] = dirs[std::min(k, m - 1)].y;
        on[k] = k < m ? -1 : 0;
    }
    const Axis x = start_axis(dir_x, og.x, first.map_x), y = start_axis(dir_y, og.y, first.map_y);
    return Walks{x.side,
                 y.side,
                 x.delta,
                 y.delta,
                 _mm_set1_epi32(first.map_x),
                 _mm_set1_epi32(first.map_y),
                 x.step,
                 y.step,
                 _mm_setzero_si128(),
                 _mm_load_si128(reinterpret_cast<const __m128i*>(on)),
                 hits,
                 m};
}

// One step of every lane; the lanes whose walks end in it write their hits.
__attribute__((target("avx2"))) void step(Walks& w, const GridView& map) {
    const __m256d x_first = _mm256_cmp_pd(w.side_x, w.side_y, _CMP_LT_OQ);
    const __m256d dist = _mm256_blendv_pd(w.side_y, w.side_x, x_first);
    const __m256d next_x = _mm256_add_pd(w.side_x, w.d_x);
    const __m256d next_y = _mm256_add_pd(w.side_y, w.d_y);
    w.side_x = _mm256_blendv_pd(w.side_x, next_x, x_first);
    w.side_y = _mm256_blendv_pd(next_y, w.side_y, x_first);
    const __m128i xf = narrow(x_first);
    w.map_x = _mm_add_epi32(w.map_x, _mm_and_si128(xf, w.step_x));
    w.map_y = _mm_add_epi32(w.map_y, _mm_andnot_si128(xf, w.step_y));

    const __m128i zero = _mm_setzero_si128();
    const __m128i width = _mm_set1_epi32(map.width), height = _mm_set1_epi32(map.height);
    const __m128i below_x = _mm_cmpgt_epi32(zero, w.map_x), below_y = _mm_cmpgt_epi32(zero, w.map_y);
    const __m128i in_x = _mm_andnot_si128(below_x, _mm_cmpgt_epi32(width, w.map_x));
    const __m128i in_y = _mm_andnot_si128(below_y, _mm_cmpgt_epi32(height, w.map_y));
    // Left the grid across a side it keeps moving away from: a miss.
    const __m128i leaving = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(below_x, _mm_cmpgt_epi32(zero, w.step_x)),
                     _mm_andnot_si128(_mm_or_si128(below_x, in_x), _mm_cmpgt_epi32(w.step_x, zero))),
        _mm_or_si128(_mm_and_si128(below_y, _mm_cmpgt_epi32(zero, w.step_y)),
                     _mm_andnot_si128(_mm_or_si128(below_y, in_y), _mm_cmpgt_epi32(w.step_y, zero))));
    const __m128i inside = _mm_and_si128(in_x, in_y);
    const int inside_bits = _mm_movemask_ps(_mm_castsi128_ps(inside));

    // The walls among the cells entered, as lane bits: four separate loads
    // put back into one vector would wait on the stores.
    int wall_bits = 0;
    if (inside_bits != 0) {
        alignas(16) int32_t index[LANES];
        _mm_store_si128(reinterpret_cast<__m128i*>(index),
                        _mm_add_epi32(_mm_mullo_epi32(w.map_y, width), w.map_x));
        for (int k = 0; k < LANES; ++k)
            if ((inside_bits & (1 << k)) && map.cells[index[k]] > 0) wall_bits |= 1 << k;
    }
    const __m128i lane_bit = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(wall_bits), lane_bit), lane_bit);
    const __m128i too_deep = _mm_cmpgt_epi32(w.depth, _mm_set1_epi32(static_cast<int32_t>(DEPTH_LIMIT)));
    const __m128i too_far = narrow(_mm256_cmp_pd(dist, _mm256_set1_pd(DIST_LIMIT), _CMP_GT_OQ));
    const __m128i ends = _mm_or_si128(_mm_or_si128(leaving, hit), _mm_or_si128(too_deep, too_far));
    const int ending = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(ends, w.active)));
    w.depth = _mm_sub_epi32(w.depth, _mm_set1_epi32(-1));
    if (ending == 0) return;

    alignas(32) double d[LANES];
    alignas(16) int32_t mx[LANES], my[LANES], xs[LANES], hits[LANES], gone[LANES];
    _mm256_store_pd(d, dist);
    _mm_store_si128(reinterpret_cast<__m128i*>(mx), w.map_x);
    _mm_store_si128(reinterpret_cast<__m128i*>(my), w.map_y);
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), xf);
    _mm_store_si128(reinterpret_cast<__m128i*>(hits), hit);
    _mm_store_si128(reinterpret_cast<__m128i*>(gone), leaving);
    for (int k = 0; k < w.lanes; ++k) {
        if (!(ending & (1 << k))) continue;
        w.hits[k] = !gone[k] && hits[k] ? RaycastHit{d[k], xs[k] ? 0 : 1, {mx[k], my[k]}, true} : MISS;
    }
    w.active = _mm_andnot_si128(ends, w.active);
}

__attribute__((target("avx2"))) bool going(const Walks& w) { return !_mm_testz_si128(w.active, w.active); }

}  // namespace

// Two vectors of four walks take turns a step at a time: each step waits on
// the one before it in the same vector, and the other vector fills that wait.
__attribute__((target("avx2"))) void cast_rays_avx2(GridView map, Vec2 og, const Vec2* dirs, int n,
                                                    RaycastHit* hits) {
    for (int i = 0; i < n; i += 2 * LANES) {
        const int m0 = std::min(LANES, n - i);
        const int m1 = std::min(LANES, n - i - m0);
        Walks a = start(og, dirs + i, m0, hits + i);
        Walks b = m1 > 0 ? start(og, dirs + i + LANES, m1, hits + i + LANES) : a;
        if (m1 <= 0) b.active = _mm_setzero_si128();
        while (going(a) || going(b)) {
            step(a, map);
            step(b, map);
        }
    }
}

}  // namespace rc

#endif
