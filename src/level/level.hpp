// The level, built in code.
#pragma once

#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// The level, built in code: walls, the player, the two entities.
void build_level(World& world, Player& player, EntityList& entities, SpriteList& sprites);

}  // namespace rc
