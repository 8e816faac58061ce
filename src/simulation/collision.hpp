// The collision step: a body's move through one frame, axis by axis.
#pragma once

#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Moves a body through one frame against walls and entity boxes, axis by axis,
// and draws the obstacles it considered. self is the mover (null for the player).
Vec2 process_body_collisions(GridView map, const EntityList& entities, Vec2 pos, Body body,
                             const Entity* self);

// Where the obstacles are drawn from now on: over the cells of the minimap
// the game draws. Until set, the built-in minimap's 50 pixels a cell.
void place_obstacles(const CellPlacement& placement);

}  // namespace rc
