#include "walls.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "../math/convert.hpp"
#include "cast_ray.hpp"
#include "cpu.hpp"
#include "fog.hpp"
#include "texture_cache.hpp"

namespace rc {

namespace {

constexpr int HORIZON = SCREEN_HEIGHT / 2;    // 225
constexpr int LAST_ROW = SCREEN_HEIGHT - 1;   // never part of a wall

// The columns are cast first, then the walls are drawn row by row across the
// whole frame: column by column every pixel would land on another cache line
// and, every row or so, another page. Flat spans are handled in bands of 16
// columns, a cache line of one row.
constexpr int BAND = 16;
constexpr int BANDS = SCREEN_WIDTH / BAND;
static_assert(SCREEN_WIDTH % BAND == 0);

// Textured columns are drawn in groups of this many screen columns, row by
// row within a group: the group's fogged texture columns stay in the first
// level cache, and each row of the group is four cache lines of the frame.
constexpr int GROUP = 64;
// Texels of those fogged texture columns per group; taller textures are
// fogged pixel by pixel.
constexpr int TABLE_TEXELS = 1 << 16;

// What the column pass leaves for the drawing: flat spans as start, end and
// colour per column (an empty span elsewhere), and textured columns in
// column order.
struct WallFrame {
    alignas(32) int32_t flat_start[SCREEN_WIDTH];
    alignas(32) int32_t flat_end[SCREEN_WIDTH];
    alignas(32) uint32_t flat_colour[SCREEN_WIDTH];
    // Rows of each band that any of its flat columns covers, and that all do.
    int32_t band_first[BANDS], band_last[BANDS], band_inner_first[BANDS], band_inner_last[BANDS];

    int n_textured;
    int32_t tex_column[SCREEN_WIDTH];
    int32_t tex_start[SCREEN_WIDTH];
    int32_t tex_end[SCREEN_WIDTH];
    int64_t tex_x[SCREEN_WIDTH];
    double tex_pos[SCREEN_WIDTH];  // at the row being drawn
    double tex_step[SCREEN_WIDTH];
    float tex_t[SCREEN_WIDTH];
    uint32_t table[TABLE_TEXELS];  // entry k of the group from k0: its fogged texels at (k - k0) * height
};

WallFrame& wall_frame() {
    static WallFrame w;  // about 300 KB: kept off the stack
    return w;
}

uint32_t bits(Colour c) {
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

uint32_t* row_of(Colour* pixels, int y) { return reinterpret_cast<uint32_t*>(pixels + y * SCREEN_WIDTH); }

void flat_band_row_portable(const WallFrame& w, int b, int y, uint32_t* row) {
    for (int x = b * BAND; x < (b + 1) * BAND; ++x)
        if (w.flat_start[x] <= y && y < w.flat_end[x]) row[x] = w.flat_colour[x];
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void flat_row_avx2(const WallFrame& w, int y, uint32_t* row) {
    const __m256i yv = _mm256_set1_epi32(y);
    const __m256i y_next = _mm256_set1_epi32(y + 1);
    for (int b = 0; b < BANDS; ++b) {
        if (y < w.band_first[b] || y >= w.band_last[b]) continue;
        const int x0 = b * BAND;
        __m256i* out = reinterpret_cast<__m256i*>(row + x0);
        const __m256i c0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0));
        const __m256i c1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_colour + x0 + 8));
        if (y >= w.band_inner_first[b] && y < w.band_inner_last[b]) {
            _mm256_storeu_si256(out, c0);
            _mm256_storeu_si256(out + 1, c1);
            continue;
        }
        const __m256i s0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_start + x0));
        const __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_start + x0 + 8));
        const __m256i e0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_end + x0));
        const __m256i e1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.flat_end + x0 + 8));
        // start <= y < end
        const __m256i m0 = _mm256_and_si256(_mm256_cmpgt_epi32(y_next, s0), _mm256_cmpgt_epi32(e0, yv));
        const __m256i m1 = _mm256_and_si256(_mm256_cmpgt_epi32(y_next, s1), _mm256_cmpgt_epi32(e1, yv));
        _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), c0, m0));
        _mm256_storeu_si256(out + 1, _mm256_blendv_epi8(_mm256_loadu_si256(out + 1), c1, m1));
    }
}
#endif

// The fogged texels of the texture columns of textured entries k0 to k1.
bool build_tables(WallFrame& w, const PreparedTexture& tex, int k0, int k1) {
    if (int64_t{k1 - k0} * tex.height > TABLE_TEXELS) return false;
    for (int k = k0; k < k1; ++k) {
        uint32_t* table = w.table + (k - k0) * tex.height;
        const int64_t tx = w.tex_x[k];
        if (tex.paletted && tex.colours <= tex.height) {
            Colour fogged[256];
            fog_colours(tex.palette, tex.colours, w.tex_t[k], fogged);
            const uint8_t* index = tex.index.data() + tx;
            for (int ty = 0; ty < tex.height; ++ty) table[ty] = bits(fogged[index[int64_t{ty} * tex.width]]);
        } else {
            for (int ty = 0; ty < tex.height; ++ty)
                table[ty] = bits(apply_fog(tex.texels[int64_t{ty} * tex.width + tx], w.tex_t[k]));
        }
    }
    return true;
}

// One row of textured entries k0 to k1. Each column keeps its own chain of
// additions of its step; rows outside a column's span leave it alone.
//
// The texture position stays within [0, 1.5 height] (it starts at most half
// way down and a span holds at most line_height rows of height / line_height
// each), so with tables (height at most 2^16) the plain conversion is the
// saturating one.
void textured_row(WallFrame& w, const PreparedTexture& tex, bool tables, int k0, int k1, int y,
                  uint32_t* row) {
    const int32_t hm = tex.height - 1;
    if (!tables) {
        for (int k = k0; k < k1; ++k) {
            if (y < w.tex_start[k] || y >= w.tex_end[k]) continue;
            const int64_t ty = to_i32(w.tex_pos[k]) & hm;  // textures of any height come here
            row[w.tex_column[k]] = bits(apply_fog(tex.texels[ty * tex.width + w.tex_x[k]], w.tex_t[k]));
            w.tex_pos[k] += w.tex_step[k];
        }
        return;
    }
    for (int k = k0; k < k1; ++k) {
        if (y < w.tex_start[k] || y >= w.tex_end[k]) continue;
        row[w.tex_column[k]] = w.table[(k - k0) * tex.height + (static_cast<int32_t>(w.tex_pos[k]) & hm)];
        w.tex_pos[k] += w.tex_step[k];
    }
}

// A row inside the span of every one of the entries, with tables.
void textured_full_row_portable(WallFrame& w, const PreparedTexture& tex, int k0, int k1, uint32_t* row) {
    const int32_t hm = tex.height - 1;
    const uint32_t* table = w.table;
    for (int k = k0; k < k1; ++k, table += tex.height) {
        row[w.tex_column[k]] = table[static_cast<int32_t>(w.tex_pos[k]) & hm];
        w.tex_pos[k] += w.tex_step[k];
    }
}

#if defined(__x86_64__)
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
#endif

// Textured entries k0 to k1 (one group of screen columns), row by row.
void draw_textured_group(WallFrame& w, const PreparedTexture& tex, int k0, int k1, bool avx2, Colour* pixels) {
    int y0 = SCREEN_HEIGHT, y1 = 0, inner0 = 0, inner1 = SCREEN_HEIGHT;
    for (int k = k0; k < k1; ++k) {
        y0 = std::min(y0, w.tex_start[k]);
        y1 = std::max(y1, w.tex_end[k]);
        inner0 = std::max(inner0, w.tex_start[k]);
        inner1 = std::min(inner1, w.tex_end[k]);
    }
    const bool tables = build_tables(w, tex, k0, k1);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_of(pixels, y);
        if (!tables || y < inner0 || y >= inner1) {
            textured_row(w, tex, tables, k0, k1, y, row);
            continue;
        }
#if defined(__x86_64__)
        if (avx2) {
            textured_full_row_avx2(w, tex, k0, k1, row);
            continue;
        }
#endif
        (void)avx2;
        textured_full_row_portable(w, tex, k0, k1, row);
    }
}

}  // namespace

WallSpan wall_span(double perp_wall_dist) {
    // Saturating: near distance 0 the height is the int32 maximum, and the
    // halvings below cannot overflow.
    const int64_t line_height = perp_wall_dist == 0.0 ? 450 : to_i32(450.0 / perp_wall_dist);
    int64_t start = -line_height / 2 + HORIZON;
    int64_t end = line_height / 2 + HORIZON;
    if (start < 0) start = 0;
    if (end > LAST_ROW) end = LAST_ROW;
    return WallSpan{static_cast<int32_t>(line_height), static_cast<int32_t>(start),
                    static_cast<int32_t>(end)};
}

int64_t wall_texture_column(double wall_x, int32_t width, int32_t side, Vec2 ray_dir) {
    int64_t tex_x = to_i32(wall_x * width);
    if ((side == 0 && ray_dir.x > 0) || (side == 1 && ray_dir.y < 0)) tex_x = width - tex_x - 1;
    return tex_x;
}

double wall_texture_step(const WallSpan& span, int32_t height) {
    return static_cast<double>(height) / span.line_height;
}

double wall_texture_start(const WallSpan& span, int32_t height) {
    const int64_t skipped = int64_t{span.draw_start} - HORIZON + span.line_height / 2;
    return static_cast<double>(skipped) * wall_texture_step(span, height);
}

void raycast_walls(const Player& player, const MapCell* map, const Assets& assets,
                   Colour* pixels, double* z_buffer) {
    const Vec2 player_dir = angle_to_cart(player.dir);
    const Vec2 fov_left = player_dir - player.camera_plane;
    const Vec2 fov_right = player_dir + player.camera_plane;
    const Vec2 span = fov_right - fov_left;
    const PreparedTexture* tex = nullptr;  // looked up at the first textured wall

    WallFrame& w = wall_frame();
    w.n_textured = 0;
    int first_row = SCREEN_HEIGHT, last_row = 0;
    for (int i = 0; i < SCREEN_WIDTH; ++i) {
        w.flat_start[i] = w.flat_end[i] = 0;

        const Vec2 ray_dir = fov_left + span * (i / 800.0);
        const RaycastHit hit = cast_ray(map, player.pos, ray_dir);
        if (!hit.hit) continue;

        const double perp_wall_dist = hit.dist;
        const WallSpan s = wall_span(perp_wall_dist);
        const MapCell v = map[hit.map_pos[1] * MAP_SIZE + hit.map_pos[0]];
        z_buffer[i] = perp_wall_dist;
        if (s.draw_start >= s.draw_end) continue;

        if (v >= 2) {
            w.flat_start[i] = s.draw_start;
            w.flat_end[i] = s.draw_end;
            w.flat_colour[i] = bits(v == 2 ? WALL_COLOUR_2 : WALL_COLOUR_3);
            first_row = std::min(first_row, s.draw_start);
            last_row = std::max(last_row, s.draw_end);
            continue;
        }
        if (!tex) tex = &prepare_texture(*assets.get(assets.world_textures, v - 1));
        if (!tex->usable) continue;  // no texel to draw: the column keeps its pixels

        double wall_x = hit.side == 0 ? player.pos.y + perp_wall_dist * ray_dir.y
                                      : player.pos.x + perp_wall_dist * ray_dir.x;
        wall_x -= std::floor(wall_x);
        const int64_t tex_x = wall_texture_column(wall_x, tex->width, hit.side, ray_dir);
        // wall_x < 1, and width * wall_x rounds below width, so the column is
        // always inside the texture; the test only keeps a broken image harmless.
        if (tex_x < 0 || tex_x >= tex->width) continue;
        const int k = w.n_textured++;
        w.tex_column[k] = i;
        w.tex_start[k] = s.draw_start;
        w.tex_end[k] = s.draw_end;
        w.tex_x[k] = tex_x;
        w.tex_pos[k] = wall_texture_start(s, tex->height);
        w.tex_step[k] = wall_texture_step(s, tex->height);
        w.tex_t[k] = fog_factor(perp_wall_dist);
        first_row = std::min(first_row, s.draw_start);
        last_row = std::max(last_row, s.draw_end);
    }
    if (first_row >= last_row) return;

    for (int b = 0; b < BANDS; ++b) {
        int y0 = SCREEN_HEIGHT, y1 = 0, inner0 = 0, inner1 = SCREEN_HEIGHT;
        for (int x = b * BAND; x < (b + 1) * BAND; ++x) {
            inner0 = std::max(inner0, w.flat_start[x]);
            inner1 = std::min(inner1, w.flat_end[x]);
            if (w.flat_start[x] >= w.flat_end[x]) continue;
            y0 = std::min(y0, w.flat_start[x]);
            y1 = std::max(y1, w.flat_end[x]);
        }
        w.band_first[b] = y0;
        w.band_last[b] = y1;
        w.band_inner_first[b] = inner0;
        w.band_inner_last[b] = inner0 < inner1 ? inner1 : inner0;
    }
#if defined(__x86_64__)
    const bool avx2 = avx2_enabled();
#else
    const bool avx2 = false;
#endif
    for (int y = first_row; y < last_row; ++y) {
        uint32_t* row = row_of(pixels, y);
#if defined(__x86_64__)
        if (avx2) {
            flat_row_avx2(w, y, row);
            continue;
        }
#endif
        for (int b = 0; b < BANDS; ++b)
            if (y >= w.band_first[b] && y < w.band_last[b]) flat_band_row_portable(w, b, y, row);
    }
    for (int k0 = 0; k0 < w.n_textured;) {
        const int group = w.tex_column[k0] / GROUP;
        int k1 = k0 + 1;
        while (k1 < w.n_textured && w.tex_column[k1] / GROUP == group) ++k1;
        draw_textured_group(w, *tex, k0, k1, avx2, pixels);
        k0 = k1;
    }
}

}  // namespace rc
