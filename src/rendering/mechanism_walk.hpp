// The walk of a column whose ray meets a door or a moving wall: the kernels
// walk the grid's cells alone, and a door's face (through its cell's middle,
// slid part way open) or a wall between two cells is no cell boundary.
#pragma once

#include <cstdint>

#include "model/grid.hpp"
#include "rendering/cast_ray.hpp"

namespace rc {

// What a column sees: the hit, the tile its face shows and where along that
// face (0 to 1, from the face's own edge) the ray met it.
struct ColumnHit {
    RaycastHit hit;
    MapCell tile;
    double wall_x;
};

// Where along a cell's face a hit of the plain walk lies.
double plain_wall_x(const RaycastHit& hit, Vec2 og, Vec2 dir);

// Whether a ray from og, whatever its direction, may see a door or moving
// wall in og's own cell: a cell the kernels never look at.
bool origin_in_mechanism(const GridView& map, Vec2 og);

// Whether the kernels' hit for a ray may not be what it sees: it ended in a
// door's cell or a moving wall's, or on a wall face that looks into a doorway
// with a frame tile of its own.
bool needs_own_walk(const GridView& map, Vec2 dir, const RaycastHit& hit);

// The ray's walk with doors and moving walls where they stand, within the
// kernels' depth and distance limits; map.mech must be set.
ColumnHit walk_column(const GridView& map, Vec2 og, Vec2 dir);

}  // namespace rc
