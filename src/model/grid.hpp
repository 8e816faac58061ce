// The world grid: its cells, their indices and the map square.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/rect.hpp"
#include "model/records.hpp"

namespace rc {

// One grid cell: above 0 is a wall; 0 and below are open floor.
using MapCell = int16_t;

// The built-in level's grid is 30 x 30; a level read from a file brings its own size.
inline constexpr int MAP_SIZE = 30;
inline constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;

// The map square of the built-in level; World::rect() is the running level's.
inline constexpr Rect MAP_RECT{0.0f, 0.0f, 30.0f, 30.0f};

// Cell (x, y) of a grid width cells wide, for the map, the occupancy list and
// every grid walk.
inline constexpr int64_t cell_index(int64_t x, int64_t y, int64_t width) { return y * width + x; }

// A grid of the built-in level's size, for grids made in code.
using Map = std::array<MapCell, MAP_CELLS>;

// The cells of a grid, read only, with its size: what every grid walk reads.
struct GridView {
    const MapCell* cells;
    int32_t width;
    int32_t height;

    GridView(const MapCell* c, int32_t w, int32_t h) : cells(c), width(w), height(h) {}
    GridView(const Map& m)
        : cells(m.data()), width(MAP_SIZE), height(MAP_SIZE) {}  // NOLINT: a Map is 30 x 30

    bool inside(int64_t x, int64_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    // Only for a cell inside the grid.
    MapCell at(int64_t x, int64_t y) const { return cells[cell_index(x, y, width)]; }
};

// What the occupancy rebuild keeps from one frame to the next, so that a frame
// re-tests only the entities that moved: each entity's position and size as
// last tested with the cells its box covered then, and the cells of all
// those boxes, ascending, each once, with how many boxes hold it (the cell
// in the high 32 bits, the count below; a level has fewer than 2^32 cells).
struct OccupancyMemory {
    struct Box {
        Vec2 pos;
        Vec2 scale;
    };
    struct BoxCells {
        uint32_t n;
        uint32_t cell[16];  // four cells around each corner at most, ascending
    };
    bool valid = false;
    int32_t width = 0;  // the grid the boxes were tested on
    int32_t height = 0;
    std::vector<Box> boxes;
    std::vector<BoxCells> box_cells;
    IndexList held;
    // Scratch: the entities that moved, the cells their boxes left and
    // entered, the new list.
    std::vector<uint32_t> moved;
    IndexList moves, next;
};

struct World {
    int32_t width = MAP_SIZE;
    int32_t height = MAP_SIZE;
    std::vector<MapCell> map = std::vector<MapCell>(MAP_CELLS);  // row-major, zero-filled
    IndexList occupied_cells;
    OccupancyMemory occupancy;
    // The shot's grid of occupied cells, kept between shots: all zero except
    // during a shot.
    std::vector<MapCell> shot_cells;

    // Empties the grid and gives it a new size.
    void resize(int32_t w, int32_t h) {
        width = w;
        height = h;
        map.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        std::vector<MapCell>().swap(shot_cells);
        occupancy.valid = false;
    }
    GridView grid() const { return GridView{map.data(), width, height}; }
    int64_t index(int64_t x, int64_t y) const { return cell_index(x, y, width); }
    MapCell& at(int64_t x, int64_t y) { return map[static_cast<size_t>(index(x, y))]; }
    MapCell at(int64_t x, int64_t y) const { return map[static_cast<size_t>(index(x, y))]; }
    int64_t cells() const { return int64_t{width} * height; }
    // The map square: (0, 0) to (width, height), far edges included.
    Rect rect() const { return Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}; }
};

}  // namespace rc
