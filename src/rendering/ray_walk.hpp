// One ray's grid walk, a cell boundary a step: cast_ray's and the kernels'
// that walk several rays at once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/convert.hpp"
#include "rendering/cast_ray.hpp"

namespace rc {

inline constexpr double DIST_LIMIT = 45.0;
inline constexpr uint32_t DEPTH_LIMIT = 49;
inline constexpr int32_t FAR_CELL = 1 << 30;
inline constexpr double HUGE_DELTA = std::numeric_limits<double>::max();
inline constexpr RaycastHit MISS{0.0, 0, {0, 0}, false};

// One ray's walk, a cell boundary a step.
struct RayWalk {
    int32_t map_x, map_y, step_x, step_y;
    double d_dist_x, d_dist_y, side_dist_x, side_dist_y;
    uint32_t depth = 0;

    RayWalk(Vec2 og, Vec2 dir) {
        // Origins this far out can never walk into the grid; clamping keeps the
        // cell stepping free of overflow without changing any result.
        map_x = std::clamp(to_i32(std::floor(og.x)), -FAR_CELL, FAR_CELL);
        map_y = std::clamp(to_i32(std::floor(og.y)), -FAR_CELL, FAR_CELL);

        d_dist_x = dir.x == 0.0 ? HUGE_DELTA : std::fabs(1.0 / dir.x);
        d_dist_y = dir.y == 0.0 ? HUGE_DELTA : std::fabs(1.0 / dir.y);

        if (dir.x < 0) {
            step_x = -1;
            side_dist_x = (og.x - map_x) * d_dist_x;
        } else {
            step_x = 1;
            side_dist_x = (map_x + 1.0 - og.x) * d_dist_x;
        }
        if (dir.y < 0) {
            step_y = -1;
            side_dist_y = (og.y - map_y) * d_dist_y;
        } else {
            step_y = 1;
            side_dist_y = (map_y + 1.0 - og.y) * d_dist_y;
        }
    }

    // The boundary a step crosses: the ray parameter there and its side.
    struct Crossing {
        double dist;
        int32_t side;
    };

    // Into the next cell, without looking at it.
    Crossing advance() {
        // Selects rather than branches: which side comes next is a coin toss
        // along a diagonal ray, and a mispredicted branch costs more than
        // both additions.
        const bool x_first = side_dist_x < side_dist_y;
        const double dist = x_first ? side_dist_x : side_dist_y;
        const double next_x = side_dist_x + d_dist_x;
        const double next_y = side_dist_y + d_dist_y;
        side_dist_x = x_first ? next_x : side_dist_x;
        side_dist_y = x_first ? side_dist_y : next_y;
        map_x += x_first ? step_x : 0;
        map_y += x_first ? 0 : step_y;
        return Crossing{dist, x_first ? 0 : 1};
    }

    // One unsigned compare an axis tests both of its edges.
    bool inside(const GridView& map) const {
        return static_cast<uint32_t>(map_x) < static_cast<uint32_t>(map.width) &&
               static_cast<uint32_t>(map_y) < static_cast<uint32_t>(map.height);
    }

    // Whether the walk ends at the limits after a step that met nothing.
    bool at_limit(double dist) const { return depth > DEPTH_LIMIT || dist > DIST_LIMIT; }

    // One step; true with the result once the walk has ended.
    bool step(const GridView& map, RaycastHit& result) {
        const Crossing c = advance();
        // A ray outside the grid that keeps moving away from it can never
        // come back in: whatever limit ends its walk, it misses, so it ends here.
        const bool in = inside(map);
        if (!in && leaving(map)) {
            result = MISS;
            return true;
        }
        const bool hit = in && map.cells[inside_index(map)] > 0;
        if (at_limit(c.dist) || hit) {
            result = hit ? RaycastHit{c.dist, c.side, {map_x, map_y}, true} : MISS;
            return true;
        }
        ++depth;
        return false;
    }

    // The cell's index, for a cell inside the grid: its coordinates are then
    // below the grid's size, and unsigned they index with no sign extension.
    uint64_t inside_index(const GridView& map) const {
        return uint64_t{static_cast<uint32_t>(map_y)} * static_cast<uint32_t>(map.width) +
               static_cast<uint32_t>(map_x);
    }

    // Outside the grid: the ray keeps moving away from it.
    bool leaving(const GridView& map) const {
        return (map_x < 0 && step_x < 0) || (map_x >= map.width && step_x > 0) || (map_y < 0 && step_y < 0) ||
               (map_y >= map.height && step_y > 0);
    }
};

}  // namespace rc
