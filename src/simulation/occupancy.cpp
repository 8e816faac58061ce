#include "simulation/occupancy.hpp"

#include <algorithm>
#include <cmath>

#include "math/convert.hpp"

namespace rc {

namespace {

// The box overlaps a cell only when the cell holds one of its corners, and a
// cell [x, x + 1] holds a coordinate c only for x = floor(c) and, when c is
// whole, x = c - 1. So the cells worth the exact test are those around the
// four corners: the columns around the left and the right edge by the rows
// around the top and the bottom edge, each pair once, in ascending order. A
// coordinate that is NaN, infinite or far off the grid gives no candidates.
int candidates(double lo, double hi, int32_t size, int out[4]) {
    int n = 0;
    for (double c : {lo, hi}) {
        // Also false for NaN; the coordinate is a float, so it is small or infinite.
        if (!(c >= -1.0 && c <= size + 1.0)) continue;
        const int f = static_cast<int>(std::floor(c));
        for (int v : {f - 1, f}) {
            if (v < 0 || v >= size) continue;
            // In order, each once (a box of negative size has hi below lo).
            int k = n;
            while (k > 0 && out[k - 1] > v) --k;
            if (k > 0 && out[k - 1] == v) continue;
            for (int m = n; m > k; --m) out[m] = out[m - 1];
            out[k] = v;
            ++n;
        }
    }
    return n;
}

void mark_box(IndexList& cells, const World& world, const Rect& box) {
    const Vec2 top_left = box.corner(RectCorner::TOP_LEFT);
    const Vec2 bottom_right = box.corner(RectCorner::BOTTOM_RIGHT);
    int xs[4], ys[4];
    const int nx = candidates(top_left.x, bottom_right.x, world.width, xs);
    const int ny = candidates(top_left.y, bottom_right.y, world.height, ys);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const Rect cell{static_cast<float>(xs[i]), static_cast<float>(ys[j]), 1.0f, 1.0f};
            if (cell.intersection(box) == ZERO) continue;
            cells.push_back(static_cast<uint64_t>(world.index(xs[i], ys[j])));
        }
}

// Ascending order of cell indices below 2^32, a byte at a time through
// scratch: a few cells an entity, so a few thousand at most, where a
// comparison sort would cost more than the rest of the rebuild.
void sort_cells(IndexList& cells, IndexList& scratch) {
    scratch.resize(cells.size());
    IndexList* from = &cells;
    IndexList* to = &scratch;
    for (int shift = 0; shift < 32; shift += 8) {
        size_t count[257] = {};
        for (uint64_t c : *from) ++count[((c >> shift) & 0xff) + 1];
        if (count[1 + ((from->empty() ? 0 : (*from)[0] >> shift) & 0xff)] == from->size())
            continue;  // one digit
        for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
        for (uint64_t c : *from) (*to)[count[(c >> shift) & 0xff]++] = c;
        std::swap(from, to);
    }
    // The list keeps its own storage from frame to frame.
    if (from != &cells) std::copy(scratch.begin(), scratch.end(), cells.begin());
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
    sort_cells(cells, world.occupancy_scratch);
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
