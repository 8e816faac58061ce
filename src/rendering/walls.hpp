// The wall pass: one ray per column, flat and textured wall spans.
#pragma once

#include <cstdint>

#include "model/grid.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// One ray per column: wall spans into pixels, wall distances into z_buffer.
// cast_walls then draw_walls.
void raycast_walls(Renderer& renderer, const Player& player, GridView map, Colour* pixels, double* z_buffer);

// The column walk: the spans into the renderer's wall frame, the distances
// into z_buffer.
void cast_walls(Renderer& renderer, const Player& player, GridView map, double* z_buffer);
// The spans of the last cast_walls into pixels, row by row.
void draw_walls(Renderer& renderer, Colour* pixels);

// The rows a wall at this perpendicular distance covers: draw_start <= y < draw_end.
struct WallSpan {
    int32_t line_height;
    int32_t draw_start;
    int32_t draw_end;
};
WallSpan wall_span(double perp_wall_dist, ViewSize view = DEFAULT_VIEW);

// Texture column for the fractional hit position along the face, mirrored
// for the faces seen from the side where the texture would read backwards.
int64_t wall_texture_column(double wall_x, int32_t width, int32_t side, Vec2 ray_dir);

// Texture row position at draw_start, and its increment per row.
double wall_texture_step(const WallSpan& span, int32_t height);
double wall_texture_start(const WallSpan& span, int32_t height, ViewSize view = DEFAULT_VIEW);

// Flat walls: value 2, and 3 or more.
inline constexpr Colour WALL_COLOUR_2{255, 100, 100, 255};
inline constexpr Colour WALL_COLOUR_3{255, 0, 255, 255};

}  // namespace rc
