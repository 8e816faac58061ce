// Which cells the entities and the player occupy, for the next frame's shot.
#pragma once

#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Rebuilds world.occupied_cells: entity cells ascending, then the player's cell.
void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player);

}  // namespace rc
