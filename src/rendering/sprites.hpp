#pragma once

#include "../main/world.hpp"

namespace rc {

// Billboards far to near, hidden behind nearer walls; sorts the list in place.
void render_sprites(const Player& player, SpriteList& sprites, const Assets& assets,
                    Colour* pixels, const double* z_buffer);

}  // namespace rc
