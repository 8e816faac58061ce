#include "main/simulation/occupancy.hpp"

#include <algorithm>

#include "math/convert.hpp"

namespace rc {

namespace {

bool listed(const IndexList& list, uint64_t index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

}  // namespace

void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player) {
    IndexList& cells = world.occupied_cells;
    cells.clear();  // keeps the storage for the next frame

    for (int y = 0; y < MAP_SIZE; ++y) {
        for (int x = 0; x < MAP_SIZE; ++x) {
            const Rect cell{static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f};
            const uint64_t index = static_cast<uint64_t>(cell_index(x, y));
            for (const Entity& e : entities) {
                // Rounding of a position that is not finite stays NaN or
                // infinite, which the map square does not contain.
                if (!MAP_RECT.contains(round(e.pos))) continue;
                if (cell.intersection(e.body.centred_box(e.pos)) == ZERO) continue;
                if (listed(cells, index)) continue;
                cells.push_back(index);
            }
        }
    }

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
