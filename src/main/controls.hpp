#pragma once

#include "world.hpp"

namespace rc {

// Keyboard and player motion for one frame (minimap toggle, attack, move, turn).
void update_player(World& world, EntityList& entities, Player& player);

}  // namespace rc
