#pragma once

#include "../main/world.hpp"

namespace rc {

// Textured floor below the horizon and its mirror image above; writes every pixel.
void raycast_floors(const Player& player, const Assets& assets, Colour* pixels);

}  // namespace rc
