#pragma once

#include "../main/world.hpp"

namespace rc {

// Sets every frame-buffer pixel to one colour.
void fill_frame(Colour* pixels, Colour colour);

// The whole 3D view of one frame: background, floor and ceiling (when asked
// for), the depth buffer reset, walls, then sprites.
void render_view(const Player& player, const MapCell* map, SpriteList& sprites, const Assets& assets,
                 bool floor_and_ceiling, Colour* pixels, double* z_buffer);

}  // namespace rc
