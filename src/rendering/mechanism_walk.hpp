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

// What a frame's doors and moving walls are, worked out once a frame so that
// most columns and cells need no search of them.
struct MechanismFrame {
    MapCell door_tiles_min = 1, door_tiles_max = 0;  // the tiles doors show (an empty range: none)
    bool open_frames = false;  // a wholly open door has a frame tile: the kernels walk through it
    bool moving = false;       // a secret wall moves
    bool origin = false;       // og stands in a door's cell, not wholly open, or on a moving wall's way
};
MechanismFrame mechanism_frame(const GridView& map, Vec2 og);

// Whether the kernels' hit for a ray may not be what it sees: it ended in a
// door's cell or a moving wall's, or on a wall face that looks into a doorway
// with a frame tile of its own.
bool needs_own_walk(const GridView& map, const MechanismFrame& frame, Vec2 dir, const RaycastHit& hit);

// The ray's walk with doors and moving walls where they stand, within the
// kernels' depth and distance limits; map.mech must be set.
ColumnHit walk_column(const GridView& map, const MechanismFrame& frame, Vec2 og, Vec2 dir);

}  // namespace rc
