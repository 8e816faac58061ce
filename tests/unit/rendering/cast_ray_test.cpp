#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/assets.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/lines.hpp"
#include "model/records.hpp"
#include "model/state.hpp"
#include "rendering/cast_ray.hpp"
#include "rendering/kernels.hpp"

using namespace rc;

namespace {

constexpr double DBL_MAX_ = std::numeric_limits<double>::max();

struct Cell {
    int x, y;
    MapCell v;
};

struct RayCase {
    const char* name;
    std::vector<Cell> cells;
    Vec2 og;
    Vec2 dir;
    bool hit;
    int32_t side;
    int32_t map_x, map_y;
    double dist;
};

std::vector<Cell> top_row() {
    std::vector<Cell> row;
    for (int x = 0; x < MAP_SIZE; ++x) row.push_back({x, 0, 3});
    return row;
}

}  // namespace

TEST(SimRay, WalksTheGridToTheFirstWall) {
    const RayCase cases[] = {
        {"east to (5,6)", {{5, 6, 3}}, {3.5, 6.5}, {1, 0}, true, 0, 5, 6, 1.5},
        {"north to the top row", top_row(), {3.5, 6.5}, {0, -1}, true, 1, 3, 0, 5.5},
        // Both side distances 0.5: y steps first (into (0,1)), then x (into (1,1)),
        // so the wall at (1,0) is never entered.
        {"equal sides step y first", {{1, 0, 3}, {1, 1, 3}}, {0.5, 0.5}, {1, 1}, true, 0, 1, 1, 0.5},
        {"equal sides, wall below", {{0, 1, 3}}, {0.5, 0.5}, {1, 1}, true, 1, 0, 1, 0.5},
        {"shallow diagonal", {{6, 7, 3}}, {3.5, 6.5}, {1, 0.5}, true, 0, 6, 7, 2.5},
        {"zero x walks only along y", {{4, 6, 3}, {3, 20, 3}}, {3.5, 6.5}, {0, 1}, true, 1, 3, 20, 13.5},
        {"negative zero is zero", {{3, 20, 3}}, {3.5, 6.5}, {-0.0, 1}, true, 1, 3, 20, 13.5},
        {"origin cell is skipped", {{5, 6, 3}, {8, 6, 3}}, {5.5, 6.5}, {1, 0}, true, 0, 8, 6, 2.5},
        {"negative cells are open", {{5, 6, -1}, {7, 6, 3}}, {3.5, 6.5}, {1, 0}, true, 0, 7, 6, 3.5},
        // From outside the grid: cell -21 + k is entered at 0.5 + (k - 1).
        {"within the distance limit", {{24, 6, 3}}, {-20.5, 6.5}, {1, 0}, true, 0, 24, 6, 44.5},
        {"first cell past 45 still reported", {{25, 6, 3}}, {-20.5, 6.5}, {1, 0}, true, 0, 25, 6, 45.5},
        {"nothing beyond it", {{26, 6, 3}}, {-20.5, 6.5}, {1, 0}, false, 0, 0, 0, 0.0},
        // From x = -20 cell 25 is entered at exactly 45, which does not end the walk.
        {"an entry distance of exactly 45 walks on",
         {{26, 6, 3}},
         {-20.0, 6.5},
         {1, 0},
         true,
         0,
         26,
         6,
         46.0},
        // dir (4, 0): cell -50 + k at 0.125 + 0.25 (k - 1); the 51st step is the last.
        {"51st cell still tested", {{1, 6, 3}}, {-49.5, 6.5}, {4, 0}, true, 0, 1, 6, 12.625},
        {"no 52nd cell", {{2, 6, 3}}, {-49.5, 6.5}, {4, 0}, false, 0, 0, 0, 0.0},
        // dir (0, 0): both deltas are the largest double; y steps, its entry
        // distance is enormous, and that one cell ends the walk.
        {"zero direction tests one cell", {{3, 7, 3}}, {3.5, 6.5}, {0, 0}, true, 1, 3, 7, DBL_MAX_ * 0.5},
        {"zero direction looks no further", {{3, 8, 3}}, {3.5, 6.5}, {0, 0}, false, 0, 0, 0, 0.0},
        {"leaves the grid: all-zero miss", {{5, 6, 3}}, {3.5, 6.5}, {-1, 0}, false, 0, 0, 0, 0.0},
        {"empty map along one axis", {}, {3.5, 6.5}, {0, 1}, false, 0, 0, 0, 0.0},
    };
    for (const RayCase& c : cases) {
        Map map{};
        for (const Cell& cell : c.cells) map[cell_index(cell.x, cell.y, MAP_SIZE)] = cell.v;
        const RaycastHit h = cast_ray(map, c.og, c.dir);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.hit, c.hit);
        EXPECT_EQ(h.side, c.side);
        EXPECT_EQ(h.map_pos[0], c.map_x);
        EXPECT_EQ(h.map_pos[1], c.map_y);
        EXPECT_EQ(h.dist, c.dist);
    }
}

TEST(SimRay, OriginsOffTheGridOrNotFiniteMissWithoutReadingOutside) {
    // Every cell a wall: any in-grid cell entered would be reported.
    Map walls;
    walls.fill(3);
    const std::pair<Vec2, Vec2> rays[] = {
        {{-1e12, 5.5}, {1, 0}},
        {{5.5, 1e300}, {0, 1}},
        {{-3e9, -3e9}, {-1, -1}},
        {{std::numeric_limits<double>::infinity(), 5.5}, {-1, 0}},
    };
    for (const auto& [og, dir] : rays) {
        const RaycastHit h = cast_ray(walls, og, dir);
        EXPECT_FALSE(h.hit) << og.x << ", " << og.y;
        EXPECT_EQ(h.dist, 0.0);
        EXPECT_EQ(h.side, 0);
        EXPECT_EQ(h.map_pos[0], 0);
        EXPECT_EQ(h.map_pos[1], 0);
    }
}

// The renderer's walks of many rays at once, in both kernel sets, give each
// ray exactly cast_ray's hit: on grids of other sizes, from inside and
// outside them, with axis-aligned, diagonal and tiny directions, and counts
// that leave lanes over.
TEST(SimRay, ManyRaysAtOnceAreEachRaysOwnWalk) {
    std::mt19937_64 rng(20);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const std::pair<int32_t, int32_t> sizes[] = {{30, 30}, {7, 41}, {64, 3}, {1, 1}};
    for (const auto& [w, h] : sizes) {
        std::vector<MapCell> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (MapCell& c : cells)
            c = uniform(0.0, 1.0) < 0.15 ? MapCell(1 + int(uniform(0.0, 3.0))) : MapCell(0);
        const GridView grid(cells.data(), w, h);
        for (int round = 0; round < 40; ++round) {
            // A few origins far off the grid or not finite, then ordinary ones.
            const Vec2 odd[] = {{-1e12, 0.5},
                                {0.5, 1e300},
                                {std::numeric_limits<double>::infinity(), 0.5},
                                {std::numeric_limits<double>::quiet_NaN(), 0.5}};
            const Vec2 og = round < 4 ? odd[round] : Vec2{uniform(-3.0, w + 3.0), uniform(-3.0, h + 3.0)};
            const int n = 1 + int(uniform(0.0, 37.0));
            std::vector<Vec2> dirs(static_cast<size_t>(n));
            for (Vec2& d : dirs) {
                const double pick = uniform(0.0, 1.0);
                if (pick < 0.1)
                    d = {uniform(-1.0, 1.0), 0.0};
                else if (pick < 0.2)
                    d = {-0.0, uniform(-1.0, 1.0)};
                else if (pick < 0.3)
                    d = {0.5, pick < 0.25 ? 0.5 : -0.5};
                else if (pick < 0.35)
                    d = {uniform(-1e-9, 1e-9), uniform(-1.0, 1.0)};
                else
                    d = {uniform(-1.0, 1.0), uniform(-1.0, 1.0)};
            }
            for (auto* walk : {&cast_rays_portable, &cast_rays_avx2, &cast_rays_avx512}) {
                if (walk == &cast_rays_avx2 && !avx2_available()) continue;
                if (walk == &cast_rays_avx512 && !kernels_available(KernelSet::AVX512)) continue;
                std::vector<RaycastHit> hits(static_cast<size_t>(n) + 1, RaycastHit{-1.0, 7, {7, 7}, true});
                walk(grid, og, dirs.data(), n, hits.data());
                for (int i = 0; i < n; ++i) {
                    const RaycastHit want = cast_ray(grid, og, dirs[static_cast<size_t>(i)]);
                    const RaycastHit& got = hits[static_cast<size_t>(i)];
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " ray " << i << " of " << n);
                    EXPECT_EQ(got.hit, want.hit);
                    EXPECT_EQ(std::memcmp(&got.dist, &want.dist, sizeof got.dist), 0)
                        << got.dist << " " << want.dist;
                    EXPECT_EQ(got.side, want.side);
                    EXPECT_EQ(got.map_pos[0], want.map_pos[0]);
                    EXPECT_EQ(got.map_pos[1], want.map_pos[1]);
                }
                EXPECT_EQ(hits[static_cast<size_t>(n)].dist, -1.0);  // nothing past the last ray
            }
        }
    }
}
