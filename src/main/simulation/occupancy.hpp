#pragma once

#include "../world.hpp"

namespace rc {

// Rebuilds world.occupied_cells: entity cells ascending, then the player's cell.
void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player);

}  // namespace rc
