#pragma once

#include "../main/world.hpp"

namespace rc {

// One ray per column: wall spans into pixels, wall distances into z_buffer.
void raycast_walls(const Player& player, const MapCell* map, const Assets& assets,
                   Colour* pixels, double* z_buffer);

}  // namespace rc
