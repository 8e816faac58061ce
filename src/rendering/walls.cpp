#include "rendering/walls.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/convert.hpp"
#include "rendering/cast_ray.hpp"
#include "rendering/fog.hpp"
#include "rendering/mechanism_walk.hpp"
#include "rendering/pixels.hpp"
#include "rendering/vectors.hpp"

namespace rc {

namespace {

// Rows of the band that only some of its columns cover: each pixel takes
// its column's colour where the column's span covers the row and keeps its
// own elsewhere, four columns a vector.
void flat_band_rows(const WallFrame& w, int b, int y0, int y1, Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    constexpr int QUADS = BAND / 4;
    const int x0 = b * BAND;
    Quad start[QUADS], end[QUADS], colour[QUADS];
    for (int q = 0; q < QUADS; ++q) {
        start[q] = load_quad(w.flat_start + x0 + 4 * q);
        end[q] = load_quad(w.flat_end + x0 + 4 * q);
        colour[q] = load_quad(w.flat_colour + x0 + 4 * q);
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_of(pixels, width, y) + x0;
        for (int q = 0; q < QUADS; ++q) {
            const Quad covered = (start[q] <= y) & (y < end[q]);
            store_quad(row + 4 * q, (colour[q] & covered) | (load_quad(row + 4 * q) & ~covered));
        }
    }
}

// The fogged texels of the texture columns of textured entries k0 to k1,
// each at its tex_table offset. A wall close by shows one texture column in
// several screen columns side by side, at the same distance: those share
// one fogged column, and columns at the same distance one fogged palette.
bool build_tables(WallFrame& w, const PreparedTexture& tex, int k0, int k1, const Kernels& kernels) {
    if (int64_t{k1 - k0} * tex.height > TABLE_TEXELS) return false;
    const int32_t height = tex.height;
    const int64_t width = tex.width;
    const bool paletted = tex.paletted && tex.colours <= height;
    // The index by columns, where the texture has it, is read in order.
    const bool by_columns = paletted && !tex.by_columns.empty();
    Colour fogged[256] = {};  // the kernels may load past the colours in use
    int32_t next = 0;
    for (int k = k0; k < k1; ++k) {
        const bool same_t = k > k0 && w.tex_t[k] == w.tex_t[k - 1];
        if (same_t && w.tex_x[k] == w.tex_x[k - 1]) {
            w.tex_table[k] = w.tex_table[k - 1];
            continue;
        }
        w.tex_table[k] = next;
        uint32_t* table = w.table + next;
        next += height;
        const int64_t tx = w.tex_x[k];
        if (paletted) {
            if (!same_t) {
                kernels.fog_colours(tex.palette, tex.colours, w.tex_t[k], fogged);
            }
            if (by_columns) {
                kernels.fogged_column(tex.by_columns.data() + tx * height, height, fogged, tex.colours,
                                      table);
            } else {
                const uint8_t* index = tex.index.data() + tx;
                for (int32_t ty = 0; ty < height; ++ty) table[ty] = bits(fogged[index[ty * width]]);
            }
        } else {
            for (int32_t ty = 0; ty < height; ++ty)
                table[ty] = bits(apply_fog(tex.texels[ty * width + tx], w.tex_t[k]));
        }
    }
    return true;
}

// Textured entries k0 to k1 fogged texel by texel (textures too tall for
// the tables), column by column. The texture position stays within
// [0, 1.5 height], so to_i32 only keeps a broken image harmless.
void fogged_columns(WallFrame& w, const PreparedTexture& tex, int k0, int k1, Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    const int32_t hm = tex.height - 1;
    for (int k = k0; k < k1; ++k) {
        double pos = w.tex_pos[k];
        uint32_t* out = row_of(pixels, width, w.tex_start[k]) + w.tex_column[k];
        for (int y = w.tex_start[k]; y < w.tex_end[k]; ++y, out += width) {
            const int64_t ty = to_i32(pos) & hm;
            *out = bits(apply_fog(tex.texels[ty * tex.width + w.tex_x[k]], w.tex_t[k]));
            pos += w.tex_step[k];
        }
    }
}

// Textured entries k0 to k1 (one group of screen columns): their fogged
// texture columns into the tables, then the spans, a run of entries at a time.
void draw_textured_group(WallFrame& w, const PreparedTexture& tex, int k0, int k1, const Kernels& kernels,
                         Colour* pixels) {
    if (!build_tables(w, tex, k0, k1, kernels)) {
        fogged_columns(w, tex, k0, k1, pixels);
        return;
    }
    for (int ka = k0; ka < k1; ka += RUN) kernels.textured_run(w, tex, ka, std::min(ka + RUN, k1), pixels);
}

}  // namespace

void fogged_column_portable(const uint8_t* index, int32_t height, const Colour* fogged, int32_t,
                            uint32_t* out) {
    for (int32_t ty = 0; ty < height; ++ty) out[ty] = bits(fogged[index[ty]]);
}

void flat_band_portable(const WallFrame& w, int b, Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    const FlatBandRows r = flat_band_rows_of(w, b);
    const int x0 = b * BAND;
    flat_band_rows(w, b, r.first, r.inner_first, pixels);
    // The band's colours stay in registers down its rows.
    Quad colour[BAND / 4];
    for (int q = 0; q < BAND / 4; ++q) colour[q] = load_quad(w.flat_colour + x0 + 4 * q);
    for (int y = r.inner_first; y < r.inner_last; ++y)
        for (int q = 0; q < BAND / 4; ++q) store_quad(row_of(pixels, width, y) + x0 + 4 * q, colour[q]);
    flat_band_rows(w, b, r.inner_last, r.last, pixels);
}

// Row by row, each row of the run's columns one stretch of the frame; the
// texture positions are the run's own, from tex_pos, and a row outside a
// column's span leaves its pixel and its position alone.
void textured_run_portable(const WallFrame& w, const PreparedTexture& tex, int ka, int kb, Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    const int32_t hm = tex.height - 1;
    double pos[RUN];
    int y0 = w.view.height, y1 = 0;
    for (int k = ka; k < kb; ++k) {
        pos[k - ka] = w.tex_pos[k];
        y0 = std::min(y0, w.tex_start[k]);
        y1 = std::max(y1, w.tex_end[k]);
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_of(pixels, width, y);
        for (int k = ka; k < kb; ++k) {
            if (y < w.tex_start[k] || y >= w.tex_end[k]) continue;
            double& p = pos[k - ka];
            row[w.tex_column[k]] = w.table[w.tex_table[k] + (static_cast<int32_t>(p) & hm)];
            p += w.tex_step[k];
        }
    }
}

WallSpan wall_span(double perp_wall_dist, ViewSize view) {
    // Saturating: near distance 0 the height is the int32 maximum, and the
    // halvings below cannot overflow.
    const double scale = view.scale();
    const int64_t line_height = perp_wall_dist == 0.0 ? to_i32(scale) : to_i32(scale / perp_wall_dist);
    const int64_t horizon = view.horizon();
    const int64_t last_row = view.height - 1;  // never part of a wall
    int64_t start = -line_height / 2 + horizon;
    int64_t end = line_height / 2 + horizon;
    if (start < 0) start = 0;
    if (end > last_row) end = last_row;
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

double wall_texture_start(const WallSpan& span, int32_t height, ViewSize view) {
    const int64_t skipped = int64_t{span.draw_start} - view.horizon() + span.line_height / 2;
    return static_cast<double>(skipped) * wall_texture_step(span, height);
}

namespace {

// Rows draw_start <= y < draw_end cover the floor rows horizon + p and
// their ceiling mirrors for p < min(horizon - draw_start, draw_end - horizon)
// (with an odd height the mirror of horizon + p is one row lower, and the
// wall covers it all the same).
int32_t hidden_pairs(const WallSpan& s, int horizon) {
    return std::max(0, std::min(horizon - s.draw_start, s.draw_end - horizon));
}

// Columns whose kernel walk may have missed a door's face, a moving wall or
// a doorway's frame walk again on their own; all of them where the player
// stands in a door's cell or a moving wall's, which no kernel looks at.
void own_walks(WallFrame& w, const GridView& map, Vec2 og, int width) {
    const MechanismFrame frame = mechanism_frame(map, og);
    for (int i = 0; i < width; ++i) {
        w.own[i] = frame.origin || needs_own_walk(map, frame, w.ray_dir[i], w.hit[i]);
        if (!w.own[i]) continue;
        const ColumnHit c = walk_column(map, frame, og, w.ray_dir[i]);
        w.hit[i] = c.hit;
        w.own_tile[i] = c.tile;
        w.own_wall_x[i] = c.wall_x;
    }
}

// The flat spans of the columns past the view's whole bands.
void flat_tail(const WallFrame& w, Colour* pixels) {
    const int width = w.view.width;  // held: a store through the rows may alias w
    for (int x = w.bands * BAND; x < width; ++x)
        for (int y = w.flat_start[x]; y < w.flat_end[x]; ++y) row_of(pixels, width, y)[x] = w.flat_colour[x];
}

}  // namespace

void cast_walls(Renderer& renderer, const Player& player, GridView map, double* z_buffer) {
    const Vec2 player_dir = angle_to_cart(player.dir);
    const Vec2 fov_left = player_dir - player.camera_plane;
    const Vec2 fov_right = player_dir + player.camera_plane;
    const Vec2 span = fov_right - fov_left;

    WallFrame& w = renderer.walls;
    const ViewSize view = renderer.view;
    const int width = view.width, horizon = view.horizon();
    w.view = view;
    w.bands = width / BAND;
    w.n_textured = 0;
    int first_row = view.height, last_row = 0;
    for (int i = 0; i < width; ++i) w.ray_dir[i] = fov_left + span * (i / static_cast<double>(width));
    renderer.kernels.cast_rays(map, player.pos, w.ray_dir, width, w.hit);
    if (map.mech != nullptr) own_walks(w, map, player.pos, width);
    for (int i = 0; i < width; ++i) {
        w.flat_start[i] = w.flat_end[i] = 0;
        w.floor_hidden[i] = 0;

        const Vec2 ray_dir = w.ray_dir[i];
        const RaycastHit& hit = w.hit[i];
        if (!hit.hit) continue;

        const double perp_wall_dist = hit.dist;
        const WallSpan s = wall_span(perp_wall_dist, view);
        const bool own = map.mech != nullptr && w.own[i];
        const MapCell v = own ? w.own_tile[i] : map.at(hit.map_pos[0], hit.map_pos[1]);
        z_buffer[i] = perp_wall_dist;
        if (s.draw_start >= s.draw_end) continue;

        if (!renderer.textured_wall(v)) {
            w.flat_start[i] = s.draw_start;
            w.flat_end[i] = s.draw_end;
            w.flat_colour[i] = bits(v == 2 ? WALL_COLOUR_2 : WALL_COLOUR_3);
            w.floor_hidden[i] = hidden_pairs(s, horizon);
            first_row = std::min(first_row, s.draw_start);
            last_row = std::max(last_row, s.draw_end);
            continue;
        }
        const PreparedTexture* tex = &renderer.world_texture(v - 1);
        if (!tex->usable) continue;  // no texel to draw: the column keeps its pixels

        const double wall_x = own ? w.own_wall_x[i] : plain_wall_x(hit, player.pos, ray_dir);
        const int64_t tex_x = wall_texture_column(wall_x, tex->width, hit.side, ray_dir);
        // wall_x < 1, and width * wall_x rounds below width, so the column is
        // always inside the texture; the test only keeps a broken image harmless.
        if (tex_x < 0 || tex_x >= tex->width) continue;
        const int k = w.n_textured++;
        w.tex_image[k] = tex;
        w.tex_column[k] = i;
        w.tex_start[k] = s.draw_start;
        w.tex_end[k] = s.draw_end;
        w.tex_x[k] = tex_x;
        w.tex_pos[k] = wall_texture_start(s, tex->height, view);
        w.tex_step[k] = wall_texture_step(s, tex->height);
        w.tex_t[k] = fog_factor(perp_wall_dist, renderer.fog_distance);
        w.floor_hidden[i] = hidden_pairs(s, horizon);
        first_row = std::min(first_row, s.draw_start);
        last_row = std::max(last_row, s.draw_end);
    }
    w.first_row = first_row;
    w.last_row = last_row;
}

void draw_walls(Renderer& renderer, Colour* pixels) {
    WallFrame& w = renderer.walls;
    const int first_row = w.first_row, last_row = w.last_row;
    if (first_row >= last_row) return;

    for (int b = 0; b < w.bands; ++b) {
        int y0 = w.view.height, y1 = 0, inner0 = 0, inner1 = w.view.height;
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
    // Band by band: each row of a band is one cache line of the frame.
    const Kernels& kernels = renderer.kernels;
    for (int b = 0; b < w.bands; ++b)
        if (w.band_first[b] < w.band_last[b]) kernels.flat_band(w, b, pixels);
    flat_tail(w, pixels);
    for (int k0 = 0; k0 < w.n_textured;) {
        const int group = w.tex_column[k0] / GROUP;
        int k1 = k0 + 1;
        // A group is also cut where the texture changes.
        while (k1 < w.n_textured && w.tex_column[k1] / GROUP == group && w.tex_image[k1] == w.tex_image[k0])
            ++k1;
        draw_textured_group(w, *w.tex_image[k0], k0, k1, kernels, pixels);
        k0 = k1;
    }
}

void raycast_walls(Renderer& renderer, const Player& player, GridView map, Colour* pixels, double* z_buffer) {
    cast_walls(renderer, player, map, z_buffer);
    draw_walls(renderer, pixels);
}

}  // namespace rc
