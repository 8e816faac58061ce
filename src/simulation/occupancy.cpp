#include "simulation/occupancy.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void mark_box(OccupancyMemory::BoxCells& cells, const World& world, const Rect& box) {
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
            cells.cell[cells.n++] = static_cast<uint32_t>(world.index(xs[i], ys[j]));
        }
    }
}

// Lists up to this long are sorted by insertion: each entity's cells come in
// ascending order, so it is a few steps a cell, where the radix sort's tables
// alone (24 KB to clear and to sum) cost more than the rest of the rebuild.
constexpr size_t FEW_CELLS = 64;

// Ascending order of values below 2^33. A few are sorted in place; more (a
// few cells an entity, so a few thousand at most, where a comparison sort
// would cost more than the rest of the rebuild) go eleven bits at a time
// through scratch. One walk counts all three digits; a digit that is the
// same in every value needs no pass, so values below 2^22 take two passes
// and end in place. The scratch only ever grows, so that it keeps what it
// holds for the next frame.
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
    const size_t n = cells.size();
    uint32_t count[DIGITS][VALUES + 1] = {};
    for (uint64_t c : cells)
        for (int d = 0; d < DIGITS; ++d) ++count[d][((c >> (BITS * d)) & MASK) + 1];
    if (scratch.size() < n) scratch.resize(n);
    uint64_t* from = cells.data();
    uint64_t* to = scratch.data();
    for (int d = 0; d < DIGITS; ++d) {
        const int shift = BITS * d;
        uint32_t* at = count[d];
        if (at[1 + ((from[0] >> shift) & MASK)] == n) continue;  // one digit
        for (size_t v = 0; v < VALUES; ++v) at[v + 1] += at[v];
        for (size_t i = 0; i < n; ++i) to[at[(from[i] >> shift) & MASK]++] = from[i];
        std::swap(from, to);
    }
    // The list keeps its own storage from frame to frame.
    if (from != cells.data()) std::copy(from, from + n, cells.data());
}

// The cells of one entity's box, as found (none unless the map square holds
// its rounded position).
void mark_entity(OccupancyMemory::BoxCells& cells, const World& world, const Rect& map_rect, Vec2 pos,
                 Vec2 scale) {
    cells.n = 0;
    // Rounding of a position that is not finite stays NaN or
    // infinite, which the map square does not contain.
    if (!map_rect.contains(round(pos))) return;
    Body body{};
    body.scale = scale;
    mark_box(cells, world, body.centred_box(pos));
}

// Bit for bit, so that a NaN position counts as unchanged and -0 as a change.
bool same_box(const OccupancyMemory::Box& a, const OccupancyMemory::Box& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

OccupancyMemory::Box box_of(const Entity& e) { return {e.pos, e.body.scale}; }

constexpr uint64_t COUNT_MASK = 0xffffffffu;

// Every entity's cells afresh, each cell with the number of boxes that hold it.
void rebuild_all(OccupancyMemory& m, const World& world, const EntityList& entities) {
    const Rect map_rect = world.rect();
    IndexList& marks = m.moves;
    marks.clear();
    m.boxes.resize(entities.size());
    m.box_cells.resize(entities.size());
    for (size_t i = 0; i < entities.size(); ++i) {
        m.boxes[i] = box_of(entities[i]);
        OccupancyMemory::BoxCells& cells = m.box_cells[i];
        mark_entity(cells, world, map_rect, m.boxes[i].pos, m.boxes[i].scale);
        marks.insert(marks.end(), cells.cell, cells.cell + cells.n);
    }
    sort_cells(marks, m.next);
    m.held.clear();
    for (uint64_t c : marks) {
        if (!m.held.empty() && m.held.back() >> 32 == c)
            ++m.held.back();
        else
            m.held.push_back(c << 32 | 1);
    }
    m.valid = true;
    m.width = world.width;
    m.height = world.height;
}

// The moves, ascending by cell, each a cell a box left (low bit 0) or
// entered (1): whether any cell's count changes.
bool counts_change(const IndexList& moves) {
    for (size_t d = 0; d < moves.size();) {
        const uint64_t cell = moves[d] >> 1;
        int64_t net = 0;
        for (; d < moves.size() && moves[d] >> 1 == cell; ++d) net += (moves[d] & 1) ? 1 : -1;
        if (net != 0) return true;
    }
    return false;
}

// The remembered cells with the moves applied, one walk through the two
// ascending lists. A cell left is always among those held, at most as often.
// A last entry above every cell ends the runs of cells no move touches.
void apply_moves(OccupancyMemory& m) {
    sort_cells(m.moves, m.next);
    if (!counts_change(m.moves)) return;  // moved within the same cells
    const size_t n = m.held.size();
    const size_t n_moves = m.moves.size();
    IndexList& next = m.next;  // as long as the sort left it, or longer
    if (next.size() < n + n_moves) next.resize(n + n_moves);
    m.held.push_back(UINT64_MAX);
    const uint64_t* __restrict held = m.held.data();
    const uint64_t* __restrict moves = m.moves.data();
    uint64_t* __restrict out = next.data();
    size_t i = 0;
    for (size_t d = 0; d < n_moves;) {
        const uint64_t cell = moves[d] >> 1;
        const uint64_t key = cell << 32;
        while (held[i] < key) *out++ = held[i++];
        int64_t count = held[i] >> 32 == cell ? static_cast<int64_t>(held[i++] & COUNT_MASK) : 0;
        for (; d < n_moves && moves[d] >> 1 == cell; ++d) count += static_cast<int64_t>(moves[d] & 1) * 2 - 1;
        if (count > 0) *out++ = key | static_cast<uint64_t>(count);
    }
    out = std::copy(held + i, held + n, out);
    const size_t kept = static_cast<size_t>(out - next.data());
    std::swap(m.held, next);
    m.held.resize(kept);  // the old list, now the scratch, keeps its length
}

// A box's cells as moves: shifted up, with the low bit telling which.
void add_moves(IndexList& moves, const OccupancyMemory::BoxCells& cells, uint64_t entered) {
    for (uint32_t k = 0; k < cells.n; ++k) moves.push_back(uint64_t{cells.cell[k]} << 1 | entered);
}

// Re-tests the entities whose position or size changed since the last
// rebuild; false, with nothing changed, when the memory is not of this grid
// and list, or when so many moved that a full rebuild costs less.
bool update_moved(OccupancyMemory& m, const World& world, const EntityList& entities) {
    if (!m.valid || m.width != world.width || m.height != world.height || m.boxes.size() != entities.size())
        return false;
    const size_t limit = entities.size() / 4;
    m.moved.clear();
    for (size_t i = 0; i < entities.size(); ++i) {
        if (same_box(m.boxes[i], box_of(entities[i]))) continue;
        if (m.moved.size() == limit) return false;
        m.moved.push_back(static_cast<uint32_t>(i));
    }
    if (m.moved.empty()) return true;

    const Rect map_rect = world.rect();
    m.moves.clear();
    for (uint32_t i : m.moved) {
        OccupancyMemory::Box& box = m.boxes[i];
        OccupancyMemory::BoxCells& cells = m.box_cells[i];
        add_moves(m.moves, cells, 0);
        box = box_of(entities[i]);
        mark_entity(cells, world, map_rect, box.pos, box.scale);
        add_moves(m.moves, cells, 1);
    }
    apply_moves(m);
    return true;
}

}  // namespace

void reserve_occupancy(World& world, size_t entities) {
    // An entity's box marks at most four cells a corner; and the player's.
    const size_t most = 16 * entities + 1;
    OccupancyMemory& m = world.occupancy;
    world.occupied_cells.reserve(most);
    m.boxes.reserve(entities);
    m.box_cells.reserve(entities);
    m.moved.reserve(entities);
    m.held.reserve(most);
    m.moves.reserve(2 * most);  // the old and the new cells of every box
    m.next.reserve(2 * most);
}

void update_world_occupied_cells(World& world, const EntityList& entities, const Player& player) {
    // The entity cells ascending, each once: from the last frame's with the
    // moved entities' boxes tested again, else every box afresh. A few cells
    // an entity, whatever the size of the grid.
    OccupancyMemory& m = world.occupancy;
    if (!update_moved(m, world, entities)) rebuild_all(m, world, entities);
    IndexList& cells = world.occupied_cells;
    cells.resize(m.held.size());  // keeps the storage for the next frame
    for (size_t i = 0; i < m.held.size(); ++i) cells[i] = m.held[i] >> 32;

    // The grid point nearest the player, not necessarily the cell it stands in.
    const Rect map_rect = world.rect();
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
