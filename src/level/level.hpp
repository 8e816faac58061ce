// The level, built in code.
#pragma once

#include "main/model/grid.hpp"
#include "main/model/records.hpp"

namespace rc {

// The level, built in code: walls, the player, the two entities.
void build_level(World& world, Player& player, EntityList& entities, SpriteList& sprites);

}  // namespace rc
