// The world grid: its cells, their indices and the map square.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/rect.hpp"
#include "model/fight.hpp"
#include "model/mechanisms.hpp"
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
    // The level's doors and secret walls where it has any that move, else
    // null: the cells alone then say where every wall is.
    const Mechanisms* mech = nullptr;

    GridView(const MapCell* c, int32_t w, int32_t h, const Mechanisms* m = nullptr)
        : cells(c), width(w), height(h), mech(m) {}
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

// A level's cells as read from its file: row-major, never changed once read,
// shared by the level and every world built from it, so that a large level's
// grid is held once however it is run.
using SharedCells = std::shared_ptr<const std::vector<MapCell>>;

struct World {
    int32_t width = MAP_SIZE;
    int32_t height = MAP_SIZE;
    IndexList occupied_cells;
    OccupancyMemory occupancy;
    // The shot's grid of occupied cells, kept between shots: all zero except
    // during a shot.
    std::vector<MapCell> shot_cells;
    // Doors, secret walls, switches, keys and exits: a map file's, else none.
    Mechanisms mech;
    // Enemies, health and rounds: a map file's, else none.
    Fight fight;
    // The run's chances: seeded once, never reset by a level.
    Rng rng;

    // Empties the grid and gives it a new size.
    void resize(int32_t w, int32_t h);
    // Takes a level's cells, w x h of them, sharing them until a cell is
    // written. Anything else is refused (std::length_error) and the world is
    // left as it was: a short or empty grid never reaches a ray or a shot.
    void use_cells(int32_t w, int32_t h, SharedCells cells);

    GridView grid() const { return GridView{cells_->data(), width, height, mech.active() ? &mech : nullptr}; }
    // Every cell, row-major: width x height of them.
    const std::vector<MapCell>& map() const { return *cells_; }
    // The same for writing: cells shared with a level are copied first.
    std::vector<MapCell>& map_for_writing();
    int64_t index(int64_t x, int64_t y) const { return cell_index(x, y, width); }
    MapCell at(int64_t x, int64_t y) const { return (*cells_)[static_cast<size_t>(index(x, y))]; }
    void set(int64_t x, int64_t y, MapCell v) { map_for_writing()[static_cast<size_t>(index(x, y))] = v; }
    int64_t cells() const { return int64_t{width} * height; }
    // The map square: (0, 0) to (width, height), far edges included.
    Rect rect() const { return Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}; }

private:
    // Always width x height cells. Made here (own_cells_) or a level's.
    SharedCells cells_ = std::make_shared<std::vector<MapCell>>(MAP_CELLS);
    bool own_cells_ = true;
};

}  // namespace rc
