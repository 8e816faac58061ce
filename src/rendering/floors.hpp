// The floor pass: the textured floor and its mirror, the ceiling.
#pragma once

#include "model/frame.hpp"
#include "model/records.hpp"
#include "rendering/floor_rows.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// Textured floor below the horizon and its mirror image above; writes every
// pixel when the fallback image has texels to fetch, but for pixels that a
// cover says the walls paint over (those it may leave as they are).
void raycast_floors(const Renderer& renderer, const Player& player, Colour* pixels,
                    const FloorCover* cover = nullptr);

// What the walls of a cast (cast_walls) paint over, for the floor pass.
FloorCover floor_cover(const WallFrame& walls);

}  // namespace rc
