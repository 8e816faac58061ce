#pragma once

#include "../world.hpp"

namespace rc {

// Per-type behaviour: pickups bob and are collected, followers are pulled.
void update_entities(EntityList& entities, Player& player);

}  // namespace rc
