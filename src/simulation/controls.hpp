// The keyboard's hold on the player.
#pragma once

#include "model/events.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Keyboard and player motion for one frame (minimap toggle, attack, move, turn).
void update_player(World& world, EntityList& entities, Player& player, FrameEvents& events);

}  // namespace rc
