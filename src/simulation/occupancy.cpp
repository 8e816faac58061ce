#include "simulation/occupancy.hpp"

#include <array>
#include <cmath>

#include "math/convert.hpp"

namespace rc {

namespace {

// One bit a cell: the entity cells are collected here and then listed in
// ascending order, each once.
using CellSet = std::array<uint64_t, (MAP_CELLS + 63) / 64>;

// The box overlaps a cell only when the cell holds one of its corners, and a
// cell [x, x + 1] holds a coordinate c only for x = floor(c) and, when c is
// whole, x = c - 1. So the cells worth the exact test are those around the
// four corners; a corner that is NaN or infinite lies in no cell.
void mark_box(CellSet& set, const Rect& box) {
    const RectCorner corners[] = {RectCorner::TOP_LEFT, RectCorner::TOP_RIGHT, RectCorner::BOTTOM_LEFT,
                                  RectCorner::BOTTOM_RIGHT};
    for (RectCorner corner : corners) {
        const Vec2 c = box.corner(corner);
        // Also false for NaN; the corner is a float, so it is small or infinite.
        if (!(c.x >= -1.0 && c.x <= MAP_SIZE + 1.0 && c.y >= -1.0 && c.y <= MAP_SIZE + 1.0)) continue;
        const int fx = static_cast<int>(std::floor(c.x));
        const int fy = static_cast<int>(std::floor(c.y));
        for (int y = fy - 1; y <= fy; ++y) {
            if (y < 0 || y >= MAP_SIZE) continue;
            for (int x = fx - 1; x <= fx; ++x) {
                if (x < 0 || x >= MAP_SIZE) continue;
                const Rect cell{static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f};
                if (cell.intersection(box) == ZERO) continue;
                const int index = cell_index(x, y);
                set[index / 64] |= uint64_t{1} << (index % 64);
            }
        }
    }
}

}  // namespace

void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player) {
    IndexList& cells = world.occupied_cells;
    cells.clear();  // keeps the storage for the next frame

    CellSet set{};
    for (const Entity& e : entities) {
        // Rounding of a position that is not finite stays NaN or
        // infinite, which the map square does not contain.
        if (!MAP_RECT.contains(round(e.pos))) continue;
        mark_box(set, e.body.centred_box(e.pos));
    }
    for (size_t word = 0; word < set.size(); ++word)
        for (uint64_t bits = set[word]; bits != 0; bits &= bits - 1)
            cells.push_back(word * 64 + static_cast<uint64_t>(__builtin_ctzll(bits)));

    // The grid point nearest the player, not necessarily the cell it stands in.
    const Vec2 rounded = round(player.pos);
    if (!MAP_RECT.contains(rounded)) return;
    // The map square includes its far edges, but a coordinate of 30 names no
    // cell (it would wrap to the next row or run past the grid).
    if (rounded.x == MAP_SIZE || rounded.y == MAP_SIZE) return;
    const uint64_t px = to_u64(rounded.x);
    const uint64_t py = to_u64(rounded.y);
    cells.push_back(static_cast<uint64_t>(cell_index(static_cast<int>(px), static_cast<int>(py))));
}

}  // namespace rc
