// Which cells the entities and the player occupy, for the next frame's shot.
#pragma once

#include <cstddef>

#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Rebuilds world.occupied_cells: entity cells ascending, then the player's cell.
// What it remembers of the last rebuild (world.occupancy) lets it re-test only
// the entities whose position or size changed; the list is the same.
void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player);

// Room for the lists of a level of this many entities, so that no frame has
// to grow one.
void reserve_occupancy(World& world, size_t entities);

}  // namespace rc
