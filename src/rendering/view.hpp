// The whole 3D view of one frame.
#pragma once

#include "main/model/frame.hpp"
#include "main/model/grid.hpp"
#include "main/model/records.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// Sets every frame-buffer pixel to one colour.
void fill_frame(Colour* pixels, Colour colour);

// Background, floor and ceiling (when asked for), the depth buffer reset,
// walls, then sprites.
void render_view(Renderer& renderer, const Player& player, const MapCell* map, SpriteList& sprites,
                 bool floor_and_ceiling, Colour* pixels, double* z_buffer);

}  // namespace rc
