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
        // floor(c) without the library call: truncation, one down for a
        // negative fraction (c is small here, so both steps are exact).
        int f = static_cast<int>(c);
        if (f > c) --f;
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

// The overlap test of a unit cell with the box, one axis at a time: the box's
// corners are every pairing of its two x and its two y edges, so "a corner in
// the cell" is "an x edge in the cell's columns and a y edge in its rows", and
// the clipped overlap is ZERO only when both axes clip to a zero span at 0.
// Each rounding step is that of Rect's own tests.
struct AxisTest {
    bool holds;  // an edge of the box lies in [c, c + 1]
    bool zero;   // the clipped span starts at 0 and is empty
};

AxisTest axis_test(float c, float lo, float size) {
    const float hi = lo + size;
    const float far = c + 1.0f;
    const bool holds = (lo >= c && far >= lo) || (hi >= c && far >= hi);
    const float left = std::max(c, lo);
    const float right = std::min(far, hi);
    return {holds, left == 0.0f && right - left == 0.0f};
}

void mark_box(IndexList& cells, const World& world, const Rect& box) {
    const Vec2 top_left = box.corner(RectCorner::TOP_LEFT);
    const Vec2 bottom_right = box.corner(RectCorner::BOTTOM_RIGHT);
    int xs[4], ys[4];
    const int nx = candidates(top_left.x, bottom_right.x, world.width, xs);
    const int ny = candidates(top_left.y, bottom_right.y, world.height, ys);
    AxisTest tx[4];
    for (int i = 0; i < nx; ++i) tx[i] = axis_test(static_cast<float>(xs[i]), box.x, box.w);
    for (int j = 0; j < ny; ++j) {
        const AxisTest ty = axis_test(static_cast<float>(ys[j]), box.y, box.h);
        if (!ty.holds) continue;
        for (int i = 0; i < nx; ++i) {
            if (!tx[i].holds || (tx[i].zero && ty.zero)) continue;
            cells.push_back(static_cast<uint64_t>(world.index(xs[i], ys[j])));
        }
    }
}

// Lists up to this long are sorted by insertion: each entity's cells come in
// ascending order, so it is a few steps a cell, where the radix sort's tables
// alone (24 KB to clear and to sum) cost more than the rest of the rebuild.
constexpr size_t FEW_CELLS = 64;

// Ascending order of cell indices below 2^32. A few cells are sorted in
// place; more (a few cells an entity, so a few thousand at most, where a
// comparison sort would cost more than the rest of the rebuild) go eleven
// bits at a time through scratch. One walk counts all three digits; a digit
// that is the same in every cell needs no pass, so a grid of up to 2^22 cells
// takes two passes and ends in place.
void sort_cells(IndexList& cells, IndexList& scratch) {
    if (cells.size() <= FEW_CELLS) {
        for (size_t i = 1; i < cells.size(); ++i) {
            const uint64_t c = cells[i];
            size_t k = i;
            for (; k > 0 && cells[k - 1] > c; --k) cells[k] = cells[k - 1];
            cells[k] = c;
        }
        return;
    }
    constexpr int DIGITS = 3;
    constexpr int BITS = 11;
    constexpr uint64_t MASK = (uint64_t{1} << BITS) - 1;
    constexpr size_t VALUES = size_t{1} << BITS;
    uint32_t count[DIGITS][VALUES + 1] = {};
    for (uint64_t c : cells)
        for (int d = 0; d < DIGITS; ++d) ++count[d][((c >> (BITS * d)) & MASK) + 1];
    scratch.resize(cells.size());
    IndexList* from = &cells;
    IndexList* to = &scratch;
    for (int d = 0; d < DIGITS; ++d) {
        const int shift = BITS * d;
        uint32_t* at = count[d];
        if (at[1 + ((from->empty() ? 0 : (*from)[0] >> shift) & MASK)] == from->size())
            continue;  // one digit
        for (size_t v = 0; v < VALUES; ++v) at[v + 1] += at[v];
        for (uint64_t c : *from) (*to)[at[(c >> shift) & MASK]++] = c;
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
