#pragma once

#include "../world.hpp"

namespace rc {

// Fires the weapon in hand and reports the shot on standard output.
void player_attack(World& world, EntityList& ents, Player& player, bool altfired);

}  // namespace rc
