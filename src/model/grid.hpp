// The world grid: its cells, their indices and the map square.
#pragma once

#include <array>
#include <cstdint>

#include "math/rect.hpp"
#include "model/records.hpp"

namespace rc {

// One grid cell: above 0 is a wall; 0 and below are open floor.
using MapCell = int16_t;

inline constexpr int MAP_SIZE = 30;
inline constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;

inline constexpr Rect MAP_RECT{0.0f, 0.0f, 30.0f, 30.0f};

// Cell (x, y) of the map, of the occupancy list and of every grid walk.
inline constexpr int cell_index(int x, int y) { return y * MAP_SIZE + x; }

using Map = std::array<MapCell, MAP_CELLS>;

struct World {
    Map map;
    IndexList occupied_cells;
};

}  // namespace rc
