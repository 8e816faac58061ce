#include "simulation/occupancy.hpp"

#include <algorithm>
#include <cmath>

#include "math/convert.hpp"

namespace rc {

namespace {

// The box overlaps a cell only when the cell holds one of its corners, and a
// cell [x, x + 1] holds a coordinate c only for x = floor(c) and, when c is
// whole, x = c - 1. So the cells worth the exact test are those around the
// four corners; a corner that is NaN or infinite lies in no cell.
void mark_box(IndexList& cells, const World& world, const Rect& box) {
    const RectCorner corners[] = {RectCorner::TOP_LEFT, RectCorner::TOP_RIGHT, RectCorner::BOTTOM_LEFT,
                                  RectCorner::BOTTOM_RIGHT};
    for (RectCorner corner : corners) {
        const Vec2 c = box.corner(corner);
        // Also false for NaN; the corner is a float, so it is small or infinite.
        if (!(c.x >= -1.0 && c.x <= world.width + 1.0 && c.y >= -1.0 && c.y <= world.height + 1.0)) continue;
        const int fx = static_cast<int>(std::floor(c.x));
        const int fy = static_cast<int>(std::floor(c.y));
        for (int y = fy - 1; y <= fy; ++y) {
            if (y < 0 || y >= world.height) continue;
            for (int x = fx - 1; x <= fx; ++x) {
                if (x < 0 || x >= world.width) continue;
                const Rect cell{static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f};
                if (cell.intersection(box) == ZERO) continue;
                cells.push_back(static_cast<uint64_t>(world.index(x, y)));
            }
        }
    }
}

}  // namespace

void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player) {
    IndexList& cells = world.occupied_cells;
    cells.clear();  // keeps the storage for the next frame

    // The entity cells as found, then in ascending order, each once: a few
    // cells an entity, whatever the size of the grid.
    const Rect map_rect = world.rect();
    for (const Entity& e : entities) {
        // Rounding of a position that is not finite stays NaN or
        // infinite, which the map square does not contain.
        if (!map_rect.contains(round(e.pos))) continue;
        mark_box(cells, world, e.body.centred_box(e.pos));
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());

    // The grid point nearest the player, not necessarily the cell it stands in.
    const Vec2 rounded = round(player.pos);
    if (!map_rect.contains(rounded)) return;
    // The map square includes its far edges, but a coordinate of the width or
    // the height names no cell (it would wrap to the next row or run past the grid).
    if (rounded.x == world.width || rounded.y == world.height) return;
    const uint64_t px = to_u64(rounded.x);
    const uint64_t py = to_u64(rounded.y);
    cells.push_back(static_cast<uint64_t>(world.index(static_cast<int64_t>(px), static_cast<int64_t>(py))));
}

}  // namespace rc
