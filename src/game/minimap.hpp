// The top-down view.
#pragma once

#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Top-down view of the walls and the player, drawn straight into the window.
void draw_minimap_view(const World& world, const Player& player);

}  // namespace rc
