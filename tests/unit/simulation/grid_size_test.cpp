// Every walk of the grid takes its size from the world: long thin grids, a
// single cell, and cells far past the built-in level's 30.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rendering/cast_ray.hpp"
#include "simulation/collision.hpp"
#include "simulation/hitscan.hpp"
#include "simulation/occupancy.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;

namespace {

// Checks that ray casts, body collisions, the occupied-cell list and shots take their bounds and
// row width from the world they are given. Each test gets a world from sized, adds walls or
// entities, and compares results exactly. The tests count on resize leaving cells open: the single
// open cell sets no wall and expects a miss. Listed cells are numbered y * width + x.
World sized(int32_t w, int32_t h) {
    World world;
    world.resize(w, h);
    return world;
}

}  // namespace

TEST(GridSize, RaysWalkAndLeaveGridsOfAnySize) {
    struct Case {
        const char* name;
        int32_t w, h;
        std::vector<std::array<int, 2>> walls;
        Vec2 og, dir;
        bool hit;
        int32_t map_x, map_y;
        double dist;
    };
    // A hit's distance runs to the wall's near face: 40 - 10.5 = 29.5. These values are exact in
    // binary, so they can be compared with ==. A miss must give cell (0, 0) and distance 0.
    const Case cases[] = {
        {"a wall past 30 in a wide grid", 100, 3, {{40, 1}}, {10.5, 1.5}, {1, 0}, true, 40, 1, 29.5},
        {"the far column of a wide grid", 100, 3, {{99, 2}}, {60.5, 2.5}, {1, 0}, true, 99, 2, 38.5},
        {"a 30 x 30 wall is outside a 20-wide grid",
         20,
         40,
         {{25, 1}},
         {10.5, 1.5},
         {1, 0},
         false,
         0,
         0,
         0.0},
        {"down a tall thin grid", 1, 4096, {{0, 4000}}, {0.5, 3970.5}, {0, 1}, true, 0, 4000, 29.5},
        {"a single cell from outside", 1, 1, {{0, 0}}, {-2.5, 0.5}, {1, 0}, true, 0, 0, 2.5},
        {"a single open cell is left", 1, 1, {}, {0.5, 0.5}, {1, 0.3}, false, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        World w = sized(c.w, c.h);
        for (const auto& [x, y] : c.walls) w.set(x, y, 3);
        const RaycastHit hit = cast_ray(w.grid(), c.og, c.dir);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hit.hit, c.hit);
        EXPECT_EQ(hit.map_pos[0], c.map_x);
        EXPECT_EQ(hit.map_pos[1], c.map_y);
        EXPECT_EQ(hit.dist, c.dist);
    }
}

TEST(GridSize, BodiesCollideAndLeaveByTheWorldsOwnSquare) {
    struct Case {
        const char* name;
        int32_t w, h;
        Vec2 pos, vel, want;
    };
    // A wall at (40, 40) where the grid has it; 1/16 s frames.
    const Case cases[] = {
        {"blocked by a wall past 30", 64, 64, {39.85, 40.5}, {2, 0}, {39.85, 40.5}},
        {"free inside a large grid", 64, 64, {39.0, 20.5}, {2, 0}, {39.125, 20.5}},
        {"beyond a small grid's far edge is off the map", 20, 20, {19.95, 5.5}, {2, 0}, {20.075, 5.5}},
    };
    for (const Case& c : cases) {
        World w = sized(c.w, c.h);
        if (c.w > 40) w.set(40, 40, 3);
        // One frame moves a body 2 * 0.0625 = 0.125. With half its width of 0.2, 39.85 + 0.125 +
        // 0.1 = 40.075 would cross the wall's face at 40, so the first body stays put.
        simtest::frame_input(0.0625f);
        Body body = new_body(0.2, 0.2);
        body.vel = c.vel;
        const Vec2 got = process_body_collisions(w.grid(), {}, c.pos, body, nullptr);
        EXPECT_EQ(got.x, c.want.x) << c.name;
        EXPECT_EQ(got.y, c.want.y) << c.name;
    }
}

TEST(GridSize, OccupiedCellsAreNumberedByTheWorldsWidth) {
    struct Case {
        const char* name;
        int32_t w, h;
        Vec2 entity, player;
        std::vector<uint64_t> want;
    };
    // The entity's cells come first, ascending, then the player's, even if already listed: in the
    // one-cell grid both give 0, hence {0, 0}. In the 10 x 10 grid (9.4, 9.4) rounds to (9, 9),
    // index 99.
    const Case cases[] = {
        // The unit box at (40, 3) spans 39.5..40.5 by 2.5..3.5.
        {"cells past 30, rows of 64",
         64,
         8,
         {40, 3},
         {50, 7},
         {2 * 64 + 39, 2 * 64 + 40, 3 * 64 + 39, 3 * 64 + 40, 7 * 64 + 50}},
        {"a player rounding to the width names no cell", 64, 8, {-9, -9}, {63.5, 2}, {}},
        {"an entity rounding past a small grid covers nothing", 10, 10, {11, 3}, {9.4, 9.4}, {99}},
        {"one cell", 1, 1, {0.5, 0.5}, {0.4, 0.4}, {0, 0}},
    };
    for (const Case& c : cases) {
        World w = sized(c.w, c.h);
        const EntityList ents{simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, c.entity)};
        update_world_occupied_cells(w, ents, simtest::player_at(c.player));
        EXPECT_EQ(w.occupied_cells, c.want) << c.name;
    }
}

TEST(GridSize, TheShotFindsEntitiesPastThirtyAndLeavesItsScratchClear) {
    World w = sized(200, 5);
    const EntityList ents{simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {59.2, 2.5})};
    // Halves round away from zero, so the player's listed cell is (41, 3), off row 2, and cannot
    // stop the shot short of the entity.
    const Player p = simtest::player_at({40.5, 2.5});
    update_world_occupied_cells(w, ents, p);
    EXPECT_TRUE(ray_hits(w, p.pos, {1, 0}, ents));
    EXPECT_FALSE(ray_hits(w, p.pos, {-1, 0}, ents));
    // Checked after a hit and a miss, so both outcomes must leave the scratch zeroed.
    for (MapCell c : w.shot_cells) ASSERT_EQ(c, 0);
    w.set(50, 2, 3);  // a wall in front settles it
    // With no cells listed the entity cannot be found, so only the wall can make this shot hit.
    w.occupied_cells.clear();
    EXPECT_TRUE(ray_hits(w, p.pos, {1, 0}, ents));
}
