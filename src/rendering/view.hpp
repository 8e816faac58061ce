// The whole 3D view of one frame.
#pragma once

#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// Sets every frame-buffer pixel to one colour.
void fill_frame(Colour* pixels, Colour colour, ViewSize view = DEFAULT_VIEW);

// Background (where nothing else paints), floor and ceiling (when asked
// for), walls, then sprites; the depth buffer is reset first.
void render_view(Renderer& renderer, const Player& player, GridView map, SpriteList& sprites,
                 bool floor_and_ceiling, Colour* pixels, double* z_buffer);

}  // namespace rc
