// The renderers written the plain way, step by step in the order the
// algorithms give them, with no tabulation, caching or vector code. The
// optimised renderers must produce exactly these frames for every pose, at
// every view size: W x H pixels, a wall one cell away W x 9 / 16 rows tall.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "math/convert.hpp"
#include "model/assets.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/lines.hpp"
#include "model/records.hpp"
#include "model/state.hpp"
#include "rendering/cast_ray.hpp"

namespace ref {

using namespace rc;

// Moves the channel the fraction t of its way to full: byte 100 at t 0.25 gives 0.392 + 0.25 *
// 0.608 = 0.544, times 255 = 138.75, cut to 138.
inline uint8_t fog_channel(uint8_t byte, float t) {
    float c = static_cast<float>(byte) / 255.0f;
    float v = (c + t * (1.0f - c)) * 255.0f;
    // The conversion saturates before the clamp, so huge or infinite factors never reach a plain
    // float-to-int cast, which is undefined out of range.
    return static_cast<uint8_t>(std::clamp(to_i32(v), 0, 255));
}

inline Colour fog(Colour c, float t) {
    return Colour{fog_channel(c.r, t), fog_channel(c.g, t), fog_channel(c.b, t), fog_channel(c.a, t)};
}

inline const Colour* texels(const Image* img) { return static_cast<const Colour*>(img->data); }

// The view's numbers: 800, 450, 225 and 450.0 at the 800 x 450 view.
struct Size {
    // The scale follows the width alone, so a 400-wide view has 225.0 whatever its height. An odd
    // height rounds the horizon down.
    explicit Size(ViewSize v)
        : W(v.width), H(v.height), horizon(v.height / 2), scale(v.width * 450.0 / 800.0) {}
    int64_t W, H, horizon;
    double scale;
};

// Walks each row below the horizon from the left view edge to the right and writes each colour
// twice, to the floor and its mirrored ceiling row. At 800 x 450, p = 45 lies 225 / 45 = 5 cells
// ahead.
inline void floors(const Player& player, const Assets& assets, Colour* pixels, Size z = Size(DEFAULT_VIEW)) {
    Vec2 player_dir = angle_to_cart(player.dir);
    Vec2 fov_left = player_dir - player.camera_plane;
    Vec2 fov_right = player_dir + player.camera_plane;
    const Image& tex = assets.missing;
    const float pos_z = static_cast<float>(z.scale / 2.0);
    for (int64_t Y = z.horizon; Y < z.H; ++Y) {
        int p = static_cast<int>(Y - z.horizon);
        Colour* floor_row = pixels + Y * z.W;
        Colour* ceiling_row = pixels + (z.H - 1 - Y) * z.W;
        // Leaving here also keeps p = 0 out of the division below.
        if (p < 3) {
            for (int x = 0; x < z.W; ++x) floor_row[x] = ceiling_row[x] = Colour{255, 255, 255, 255};
            continue;
        }
        // The quotient is taken in float and only then widened; dividing in double could change
        // the last bits and with them the texel picked.
        double row_distance = static_cast<double>(pos_z / static_cast<float>(p));
        Vec2 floor_step = (fov_right - fov_left) * row_distance;
        floor_step = Vec2{floor_step.x / static_cast<double>(z.W), floor_step.y / static_cast<double>(z.W)};
        Vec2 floor_pos = fov_left * row_distance + player.pos;
        // One distance, to the row's left end, fogs the whole row. With a plane of length 0.66
        // square to the view, the row 5 cells ahead is fogged as if 5.99 away.
        double dist = distance(player.pos, floor_pos);
        float t = static_cast<float>(dist / 30.0);
        for (int x = 0; x < z.W; ++x) {
            // Floor, not truncation, keeps the fraction positive left of zero: -0.25 lies in cell
            // -1 at 0.75, texel 48 of 64.
            int32_t cell_x = to_i32(std::floor(floor_pos.x));
            int32_t cell_y = to_i32(std::floor(floor_pos.y));
            // The mask wraps a fraction that rounds up to 1.0 back to texel 0. It needs
            // power-of-two image sides.
            int32_t tex_x = to_i32((floor_pos.x - cell_x) * tex.width) & (tex.width - 1);
            int32_t tex_y = to_i32((floor_pos.y - cell_y) * tex.height) & (tex.height - 1);
            Colour col = fog(texels(&tex)[int64_t{tex_y} * tex.width + tex_x], t);
            floor_row[x] = col;
            ceiling_row[x] = col;
            // The position is summed step by step, so rounding builds up along the row; computing
            // it from x would not give the same bits.
            floor_pos = floor_pos + floor_step;
        }
    }
}

// Casts one ray per column and draws the wall slice it meets. Columns without a hit keep their
// pixels and their z_buffer entry, so the caller must fill both first.
inline void walls(const Player& player, const MapCell* map, const Assets& assets, Colour* pixels,
                  double* z_buffer, Size z = Size(DEFAULT_VIEW)) {
    Vec2 player_dir = angle_to_cart(player.dir);
    Vec2 fov_left = player_dir - player.camera_plane;
    Vec2 fov_right = player_dir + player.camera_plane;
    for (int i = 0; i < z.W; ++i) {
        Vec2 ray_dir = fov_left + (fov_right - fov_left) * (i / static_cast<double>(z.W));
        RaycastHit hit = cast_ray(GridView{map, 30, 30}, player.pos, ray_dir);
        if (!hit.hit) continue;
        double perp_wall_dist = hit.dist;
        // Distance 0 takes the height of a wall one cell away instead of dividing by zero. At 4
        // cells, 450 / 4 gives 112 rows, from 169 up to but not including 281.
        int64_t line_height = perp_wall_dist == 0 ? to_i32(z.scale) : to_i32(z.scale / perp_wall_dist);
        int64_t draw_start = -line_height / 2 + z.horizon;
        if (draw_start < 0) draw_start = 0;
        int64_t draw_end = line_height / 2 + z.horizon;
        if (draw_end > z.H - 1) draw_end = z.H - 1;
        int map_index = hit.map_pos[1] * 30 + hit.map_pos[0];
        MapCell v = map[map_index];
        // Stored before the flat-colour branch, so flat walls hide sprites too.
        z_buffer[i] = perp_wall_dist;
        if (v >= 2) {
            Colour c = v == 2 ? Colour{255, 100, 100, 255} : Colour{255, 0, 255, 255};
            for (int64_t y = draw_start; y < draw_end; ++y) pixels[y * z.W + i] = c;
            continue;
        }
        const Image* texture = assets.get(assets.world_textures, v - 1);
        double wall_x = hit.side == 0 ? player.pos.y + perp_wall_dist * ray_dir.y
                                      : player.pos.x + perp_wall_dist * ray_dir.x;
        wall_x -= std::floor(wall_x);
        int64_t tex_x = to_i32(wall_x * texture->width);
        // Mirrors the column on two of the four wall faces: column 10 of 64 becomes 53.
        if ((hit.side == 0 && ray_dir.x > 0) || (hit.side == 1 && ray_dir.y < 0))
            tex_x = texture->width - tex_x - 1;
        double step = static_cast<double>(texture->height) / line_height;
        // Starts part-way down the texture when the slice is clipped at the top. Half a cell away
        // the line is 900 rows, so row 0 starts at (0 - 225 + 450) * 64 / 900 = texel 16.
        double tex_pos = static_cast<double>(draw_start - z.horizon + line_height / 2) * step;
        float t = static_cast<float>(perp_wall_dist / 30.0);
        for (int64_t y = draw_start; y < draw_end; ++y) {
            int64_t tex_y = to_i32(tex_pos) & (texture->height - 1);
            int64_t idx = tex_y * texture->width + tex_x;
            if (idx >= 0 && idx < int64_t{texture->width} * texture->height)
                pixels[y * z.W + i] = fog(texels(texture)[idx], t);
            tex_pos += step;
        }
    }
}

inline int64_t sat_abs(int32_t v) {
    // Negating the minimum would overflow int32, so it saturates to the maximum.
    if (v == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return v < 0 ? -int64_t{v} : v;
}

// Draws far to near so nearer sprites overwrite farther ones. It reorders the caller's list and
// updates player_dist, and needs the z_buffer that walls has filled.
inline void sprites(const Player& player, SpriteList& list, const Assets& assets, Colour* pixels,
                    const double* z_buffer, Size z = Size(DEFAULT_VIEW)) {
    if (list.empty()) return;
    for (Sprite* s : list) s->player_dist = length(player.pos - s->pos);
    auto key = [](const Sprite* s) {
        // NaN compares false with everything and would break the sort's ordering, so it counts as
        // farthest.
        return std::isnan(s->player_dist) ? std::numeric_limits<double>::infinity() : s->player_dist;
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const Sprite* a, const Sprite* b) { return key(a) > key(b); });
    for (Sprite* sp : list) {
        Vec2 rel_pos = sp->pos - player.pos;
        Vec2 D = angle_to_cart(player.dir);
        Vec2 P = player.camera_plane;
        // Inverts the camera matrix: transform.x is the sideways offset, transform.y the depth. A
        // zero camera plane makes this infinite, and the finite check below drops the sprite.
        double inverse_determinant = 1.0 / (P.x * D.y - P.y * D.x);
        Vec2 transform{inverse_determinant * (rel_pos.x * D.y - rel_pos.y * D.x),
                       inverse_determinant * (P.x * rel_pos.y - rel_pos.x * P.y)};
        if (!std::isfinite(transform.x) || !std::isfinite(transform.y)) continue;
        if (transform.y == 0) continue;
        int64_t z_move = to_i32(sp->z / transform.y);
        int64_t sprite_screen_x = to_i32((transform.x / transform.y + 1.0) *
                                         (static_cast<double>(z.W) / 2.0));
        int64_t base = sat_abs(to_i32(z.scale / transform.y));
        int64_t sprite_height = sp->uv_scale_division.y == 0
                                    ? base
                                    : to_i32(static_cast<double>(base) / sp->uv_scale_division.y);
        int64_t draw_start_y = z_move + (-sprite_height) / 2 + z.horizon;
        if (draw_start_y < 0) draw_start_y = 0;
        int64_t draw_end_y = z_move + sprite_height / 2 + z.horizon;
        if (draw_end_y > z.H - 1) draw_end_y = z.H - 1;
        int64_t sprite_width = sp->uv_scale_division.x == 0
                                   ? base
                                   : to_i32(static_cast<double>(base) / sp->uv_scale_division.x);
        // Kept unclipped, because texture columns are counted from the sprite's true left edge
        // even when that is off screen.
        int64_t left = sprite_screen_x + (-sprite_width) / 2;
        int64_t draw_start_x = left < 0 ? 0 : left;
        int64_t draw_end_x = sprite_screen_x + sprite_width / 2;
        if (draw_end_x > z.W - 1) draw_end_x = z.W - 1;
        const Image* tex = assets.get(assets.sprite_textures, static_cast<int64_t>(sp->texture_index));
        float t = static_cast<float>(sp->player_dist / 30.0);
        for (int64_t stripe = draw_start_x; stripe < draw_end_x; ++stripe) {
            int64_t tex_x = ((stripe - left) * tex->width * 256 / sprite_width) / 256;
            // Drops sprites behind the camera, column 0, and stripes at or beyond the wall's
            // depth.
            if (!(transform.y > 0 && stripe >= 1 && stripe <= z.W - 1 && transform.y < z_buffer[stripe]))
                continue;
            for (int64_t y = draw_start_y; y < draw_end_y; ++y) {
                // The row's offset from the sprite's top in 256ths, which keeps the half row of
                // odd heights. Row 225 of an unshifted 112-row sprite gives 14336, then texel 32
                // of 64.
                int64_t d = (y - z_move) * 256 - z.horizon * 256 + sprite_height * 128;
                int64_t tex_y = ((d * tex->height) / sprite_height) / 256;
                int64_t idx = tex_y * tex->width + tex_x;
                if (idx < 0 || idx >= int64_t{tex->width} * tex->height) continue;
                Colour texel = texels(tex)[idx];
                // Tested before fogging, since fog raises alpha as well and would make clear
                // texels visible.
                if (texel.a == 0) continue;
                pixels[y * z.W + stripe] = fog(texel, t);
            }
        }
    }
}

// Frame steps 4 to 8 of the frame loop.
inline void render(const Player& player, const MapCell* map, SpriteList& list, const Assets& assets,
                   bool with_floors, Colour* pixels, double* z_buffer, ViewSize view = DEFAULT_VIEW) {
    const Size z(view);
    std::fill(pixels, pixels + z.W * z.H, BACKGROUND);
    if (with_floors) floors(player, assets, pixels, z);
    // The largest double lets sprites show in columns where no wall is hit.
    std::fill(z_buffer, z_buffer + z.W, std::numeric_limits<double>::max());
    walls(player, map, assets, pixels, z_buffer, z);
    sprites(player, list, assets, pixels, z_buffer, z);
}

}  // namespace ref
