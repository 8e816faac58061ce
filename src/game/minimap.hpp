// The top-down view.
#pragma once

#include <raylib.h>

#include <cstdint>

#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Top-down view of the walls and the player, drawn straight into the window.
void draw_minimap_view(const World& world, const Player& player);

// A level's minimap: where its cells fall in the 1600 x 900 window. A level
// small enough to read whole is fitted into the window and centred; a larger
// one is drawn at MIN_READABLE pixels a cell around the player, up to its edges.
using MinimapFit = CellPlacement;
inline constexpr int32_t MIN_READABLE = 8;
MinimapFit minimap_fit(const World& world, const Player& player);

// The minimap of a level read from a map file: the same walls, marker and
// lines as the built-in level's, at the fit's scale; a door as a bar of its
// own colour along its face, over the part still in its cell, and a moving
// secret wall where it stands.
inline constexpr Color MINIMAP_DOOR{200, 120, 40, 255};
void draw_level_minimap(const World& world, const Player& player);

}  // namespace rc
