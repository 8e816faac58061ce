#include "floors.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "../math/convert.hpp"
#include "cpu.hpp"
#include "fog.hpp"
#include "texture_cache.hpp"

namespace rc {

namespace {

constexpr int HORIZON = SCREEN_HEIGHT / 2;  // 225
constexpr float POS_Z = 225.0f;             // eye height in rows
constexpr int WHITE_ROWS = 3;               // rows this close to the horizon are white
constexpr Colour HAZE_WHITE{255, 255, 255, 255};

// Below this magnitude floor(x) fits an int32 with room to spare, so the
// cell and texel arithmetic needs none of the saturation of the general path.
constexpr double SAFE_COORD = 536870912.0;  // 2^29

// One floor row: where its left end lies on the floor, the step per column
// and its fog factor.
struct FloorRow {
    int y;  // floor row; its ceiling mirror is 449 - y
    Vec2 pos;
    Vec2 step;
    float t;
};

bool row_is_safe(const FloorRow& r) {
    auto ok = [](double start, double step) {
        double reach = std::fabs(start) + SCREEN_WIDTH * std::fabs(step);
        return reach < SAFE_COORD;  // false for NaN and infinities too
    };
    return ok(r.pos.x, r.step.x) && ok(r.pos.y, r.step.y);
}

Colour* floor_row(Colour* pixels, int y) { return pixels + y * SCREEN_WIDTH; }
Colour* ceiling_row(Colour* pixels, int y) { return pixels + (SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH; }

void fill_pair(Colour* pixels, int y, Colour c) {
    Colour* f = floor_row(pixels, y);
    Colour* m = ceiling_row(pixels, y);
    for (int x = 0; x < SCREEN_WIDTH; ++x) f[x] = c;
    for (int x = 0; x < SCREEN_WIDTH; ++x) m[x] = c;
}

// Any row, any texture: every conversion saturates as the algorithm states.
void row_general(const FloorRow& r, const PreparedTexture& tex, const Colour* fogged,
                 Colour* pixels) {
    FogTable table;
    if (!tex.paletted) table.build(r.t);
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    Colour* f = floor_row(pixels, r.y);
    Colour* m = ceiling_row(pixels, r.y);
    Vec2 pos = r.pos;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int32_t cx = to_i32(std::floor(pos.x));
        int32_t cy = to_i32(std::floor(pos.y));
        int32_t tx = to_i32((pos.x - cx) * w) & wm;
        int32_t ty = to_i32((pos.y - cy) * h) & hm;
        int64_t idx = int64_t{ty} * tex.width + tx;
        Colour col = tex.paletted ? fogged[tex.index[static_cast<size_t>(idx)]]
                                  : table.apply(tex.texels[idx]);
        f[x] = col;
        m[x] = col;
        pos.x += r.step.x;
        pos.y += r.step.y;
    }
}

inline int32_t bits(Colour c) {
    int32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

// floor for |v| < 2^31 without a library call; exact there.
inline int32_t floor_i32(double v) {
    int32_t i = static_cast<int32_t>(v);
    return i - (v < static_cast<double>(i));
}

// A safe row of a paletted texture, portable code.
void row_safe(const FloorRow& r, const PreparedTexture& tex, const Colour* fogged,
              Colour* pixels) {
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const uint8_t* index = tex.index.data();
    Colour* f = floor_row(pixels, r.y);
    Colour* m = ceiling_row(pixels, r.y);
    double px = r.pos.x, py = r.pos.y;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int32_t tx = static_cast<int32_t>((px - floor_i32(px)) * w) & wm;
        int32_t ty = static_cast<int32_t>((py - floor_i32(py)) * h) & hm;
        Colour col = fogged[index[ty * tex.width + tx]];
        f[x] = col;
        m[x] = col;
        px += r.step.x;
        py += r.step.y;
    }
}

// Four safe rows of a paletted texture, portable code: the four chains are
// independent, so their additions overlap instead of waiting on each other.
void rows_portable(const FloorRow* const* rows, const PreparedTexture& tex, const Colour (*fogged)[256],
                   Colour* pixels) {
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const uint8_t* index = tex.index.data();
    double px[4], py[4], sx[4], sy[4];
    Colour* f[4];
    for (int l = 0; l < 4; ++l) {
        px[l] = rows[l]->pos.x;
        py[l] = rows[l]->pos.y;
        sx[l] = rows[l]->step.x;
        sy[l] = rows[l]->step.y;
        f[l] = floor_row(pixels, rows[l]->y);
    }
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        for (int l = 0; l < 4; ++l) {
            int32_t tx = static_cast<int32_t>((px[l] - floor_i32(px[l])) * w) & wm;
            int32_t ty = static_cast<int32_t>((py[l] - floor_i32(py[l])) * h) & hm;
            f[l][x] = fogged[l][index[ty * tex.width + tx]];
            px[l] += sx[l];
            py[l] += sy[l];
        }
    }
    for (int l = 0; l < 4; ++l)
        std::memcpy(ceiling_row(pixels, rows[l]->y), f[l], SCREEN_WIDTH * sizeof(Colour));
}

#if defined(__x86_64__)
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
                                               const Colour (*fogged)[256], Colour* pixels) {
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

bool is_pow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Over the whole row x stays at 0 or above, and x * side below 2^30.
bool row_fits_pow2(const FloorRow& r, int32_t side) {
    auto ok = [side](double start, double step) {
        const double reach = (SCREEN_WIDTH + 1) * std::fabs(step);
        return start - reach >= 0.0 && (start + reach) * side < 1073741824.0;
    };
    return ok(r.pos.x, r.step.x) && ok(r.pos.y, r.step.y);
}
#endif

void rows_of_four(const FloorRow* const* rows, const PreparedTexture& tex, const Colour (*fogged)[256],
                  Colour* pixels) {
#if defined(__x86_64__)
    if (avx2_enabled()) {
        const int32_t side = std::max(tex.width, tex.height);
        bool pow2 = is_pow2(tex.width) && is_pow2(tex.height);
        for (int l = 0; l < 4 && pow2; ++l) pow2 = row_fits_pow2(*rows[l], side);
        if (pow2)
            rows_avx2<true>(rows, tex, fogged, pixels);
        else
            rows_avx2<false>(rows, tex, fogged, pixels);
        return;
    }
#endif
    rows_portable(rows, tex, fogged, pixels);
}

}  // namespace

void raycast_floors(const Player& player, const Assets& assets, Colour* pixels) {
    const Vec2 player_dir = angle_to_cart(player.dir);
    const Vec2 fov_left = player_dir - player.camera_plane;
    const Vec2 fov_right = player_dir + player.camera_plane;
    const Vec2 span = fov_right - fov_left;

    for (int p = 0; p < WHITE_ROWS; ++p) fill_pair(pixels, HORIZON + p, HAZE_WHITE);

    const PreparedTexture& tex = prepare_texture(assets.missing);
    if (!tex.usable) return;  // nothing to fetch from: the rest keeps what it held

    alignas(32) Colour lane_fog[4][256];
    FloorRow lane_rows[4];
    const FloorRow* lanes[4] = {&lane_rows[0], &lane_rows[1], &lane_rows[2], &lane_rows[3]};
    int filled = 0;
    Colour fogged[256];

    for (int p = WHITE_ROWS; p < SCREEN_HEIGHT - HORIZON; ++p) {
        FloorRow r;
        r.y = HORIZON + p;
        const double row_distance = static_cast<double>(POS_Z / static_cast<float>(p));
        r.step = {span.x * row_distance / 800.0, span.y * row_distance / 800.0};
        r.pos = fov_left * row_distance + player.pos;
        // Once per row, from the row's left end.
        r.t = fog_factor(distance(player.pos, r.pos));

        if (tex.paletted) {
            fog_colours(tex.palette, tex.colours, r.t, fogged);
            bool uniform = true;
            for (int i = 1; i < tex.colours; ++i) uniform = uniform && fogged[i] == fogged[0];
            if (uniform) {  // every texel fogs to one colour: no need to walk the row
                fill_pair(pixels, r.y, fogged[0]);
                continue;
            }
        }
        if (!tex.paletted || !row_is_safe(r)) {
            row_general(r, tex, fogged, pixels);
            continue;
        }
        // Safe rows of a paletted texture go four at a time.
        lane_rows[filled] = r;
        for (int i = 0; i < tex.colours; ++i) lane_fog[filled][i] = fogged[i];
        if (++filled == 4) {
            rows_of_four(lanes, tex, lane_fog, pixels);
            filled = 0;
        }
    }
    for (int l = 0; l < filled; ++l) row_safe(lane_rows[l], tex, lane_fog[l], pixels);
}

}  // namespace rc
