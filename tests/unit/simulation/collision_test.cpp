#include <gtest/gtest.h>

#include "support/level.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "level/level.hpp"
#include "simulation/collision.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;
using simtest::Box;

namespace {

constexpr float DT = 0.0625f;  // a power of two keeps the expected sums exact

using testsupport::Level;

Vec2 move(const World& w, const EntityList& ents, Vec2 pos, Vec2 vel, const Entity* self = nullptr) {
    Body body = new_body(0.2, 0.2);
    body.vel = vel;
    return process_body_collisions(w.grid(), ents, pos, body, self);
}

}  // namespace

TEST(SimCollision, DrawsEveryCandidateInSlotOrderAtFiftyPixelsPerCell) {
    struct Case {
        const char* name;
        Vec2 pos;
        std::vector<Box> draws;
    };
    // Level walls: the top row, the diagonal and (1,5); entity boxes at
    // (1.5,2.5) and (4.5,6.5), drawn last, in list order.
    const Case cases[] = {
        {"at rest beside the diagonal",
         {2.5, 3.5},
         {{100, 100, 50, 50}, {150, 150, 50, 50}, {75, 125, 50, 50}, {225, 325, 50, 50}}},
        {"top-left corner: off-grid neighbours empty",
         {0.5, 0.5},
         {{0, 0, 50, 50}, {50, 0, 50, 50}, {50, 50, 50, 50}, {75, 125, 50, 50}, {225, 325, 50, 50}}},
        {"bottom-right corner",
         {29.5, 29.5},
         {{1400, 1400, 50, 50}, {1450, 1450, 50, 50}, {75, 125, 50, 50}, {225, 325, 50, 50}}},
    };
    Level lv;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simtest::frame_input(DT);
        Vec2 got = move(lv.world, lv.entities, c.pos, {0, 0});
        EXPECT_EQ(got.x, c.pos.x);
        EXPECT_EQ(got.y, c.pos.y);
        EXPECT_EQ(simtest::red_rects(), c.draws);
    }
}

TEST(SimCollision, ObstacleRectanglesAreTruncatedFloatProducts) {
    World w = simtest::open_world();
    simtest::put(w, 3, 4);
    simtest::put(w, 4, 5);
    simtest::put(w, 2, 6);
    simtest::put(w, 3, 7, -1);  // not solid: no slot
    EntityList ents{simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {10.3, 2.7}, {0.5, 0.25}),
                    simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {0.21, 10.0})};
    simtest::frame_input(DT);
    move(w, ents, {3.5, 5.5}, {0, 0});
    // Wall (3,4) is slot 1, (4,5) slot 5, (2,6) slot 6. 0.25 x 50 = 12.5 gives 12,
    // and -14.5 truncates toward zero to -14.
    const std::vector<Box> want{
        {150, 200, 50, 50}, {200, 250, 50, 50}, {100, 300, 50, 50}, {502, 128, 25, 12}, {-14, 475, 50, 50}};
    EXPECT_EQ(simtest::red_rects(), want);
}

TEST(SimCollision, AxesAreResolvedIndependently) {
    struct Case {
        const char* name;
        Vec2 pos;
        Vec2 vel;
        Vec2 want;
    };
    const Case cases[] = {
        // y into the top row is stopped, x slides on.
        {"slides along the top wall", {5.5, 1.15}, {2, -4}, {5.625, 1.15}},
        // (1,1) stops x, (2,0) stops y: the pocket at (2,1).
        {"stops in a corner", {2.15, 1.15}, {-2, -2}, {2.15, 1.15}},
        // A hitbox edge lying on the wall's edge counts as inside, on both axes.
        {"touching the wall holds both axes", {5.5, 1.1}, {2, 0}, {5.5, 1.1}},
        {"one float step clear slides", {5.5, 1.1000001}, {2, 0}, {5.625, 1.1000001}},
        // The top is float(1.10000007 - 0.1), just above 1; a float subtraction
        // float(1.10000007) - 0.1f would give exactly 1 and hold.
        {"hitbox edge is the rounded double difference", {5.5, 1.10000007}, {2, 0}, {5.625, 1.10000007}},
        // Bounds are inclusive: x = 0 exactly is still tested (and free here).
        {"lands on the map edge", {0.5, 6.5}, {-8, 0}, {0.0, 6.5}},
        {"lands on the far edge", {29.5, 5.5}, {8, 0}, {30.0, 5.5}},
        {"lands on the bottom edge", {12.5, 29.5}, {0, 8}, {12.5, 30.0}},
    };
    Level lv;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simtest::frame_input(DT);
        Vec2 got = move(lv.world, lv.entities, c.pos, c.vel);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_FALSE(simtest::red_rects().empty());
    }
}

TEST(SimCollision, DiagonalTargetIsNeverTested) {
    // Moving each axis alone is free, so the body ends with its hitbox reaching
    // into the wall's corner.
    World w = simtest::open_world();
    simtest::put(w, 10, 10);
    simtest::frame_input(DT);
    Vec2 got = move(w, {}, {9.8125, 9.8125}, {2.5, 2.5});
    EXPECT_EQ(got.x, 9.96875);
    EXPECT_EQ(got.y, 9.96875);
    EXPECT_EQ(simtest::red_rects(), (std::vector<Box>{{500, 500, 50, 50}}));
}

TEST(SimCollision, StuckInsideAnObstacleUntilEveryCornerLeaves) {
    struct Case {
        const char* name;
        Vec2 vel;
        Vec2 want;
    };
    // At (10, 10.45) the hitbox's top corners are inside the box {9.5,9.5,1,1}.
    const Case cases[] = {
        {"a move that stays inside is refused", {0, 0.8}, {10, 10.45}},
        {"sideways while inside is refused", {1.6, 0}, {10, 10.45}},
        {"a move taking every corner out is allowed", {0, 3.2}, {10, 10.649999999999999}},
    };
    World w = simtest::open_world();
    EntityList ents{simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {10, 10})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simtest::frame_input(DT);
        Vec2 got = move(w, ents, {10, 10.45}, c.vel);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
    }
}

TEST(SimCollision, OnlyLiveCollidingOtherEntitiesAmongTheFirstTenBlock) {
    // The mover at (10, 10.7) heads up into a unit box at (10, 10) unless that
    // box is not an obstacle.
    enum Setup { PLAIN, NOT_COLLIDING, DEAD, IS_SELF, NINE_BEFORE, TEN_BEFORE, ZERO_WIDTH, OTHER_MOVER };
    struct Case {
        const char* name;
        Setup setup;
        bool blocked;
    };
    const Case cases[] = {
        {"live colliding entity", PLAIN, true},
        {"collides false", NOT_COLLIDING, false},
        {"dead", DEAD, false},
        {"the mover itself", IS_SELF, false},
        {"tenth entry (slot 18)", NINE_BEFORE, true},
        {"eleventh entry", TEN_BEFORE, false},
        {"zero width", ZERO_WIDTH, false},
        {"mover is another, non-colliding entity", OTHER_MOVER, true},
    };
    World w = simtest::open_world();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityList ents;
        const int fillers = c.setup == NINE_BEFORE ? 9 : c.setup == TEN_BEFORE ? 10 : 0;
        for (int i = 0; i < fillers; ++i) {
            Entity far = simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {25, 25});
            far.body.collides = false;
            ents.push_back(far);
        }
        Entity box = simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {10, 10},
                                     {c.setup == ZERO_WIDTH ? 0.0 : 1.0, 1.0});
        box.sprite.pos = {25, 25};  // the box follows the entity, not its sprite
        if (c.setup == NOT_COLLIDING) box.body.collides = false;
        if (c.setup == DEAD) box.dead = true;
        ents.push_back(box);
        Entity mover = simtest::entity(EntityType::FOLLOWER, {10, 10.7});
        mover.body.collides = false;
        mover.body.simulated = false;
        ents.push_back(mover);

        const Entity* self = c.setup == IS_SELF       ? &ents[fillers]
                             : c.setup == OTHER_MOVER ? &ents.back()
                                                      : nullptr;
        simtest::frame_input(DT);
        Vec2 got = move(w, ents, {10, 10.7}, {0, -4}, self);
        EXPECT_EQ(got.x, 10.0);
        EXPECT_EQ(got.y, c.blocked ? 10.7 : 10.45);
        EXPECT_EQ(simtest::red_rects().size(), c.blocked ? 1u : 0u);
    }
}

TEST(SimCollision, PositionsLeavingTheMapSquareMoveFreelyAndDrawNothing) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Vec2 pos;
        Vec2 vel;
        Vec2 want;
    };
    const Case cases[] = {
        // (1,5) would be a candidate; the bounds test comes first.
        {"west past x = 0", {0.5, 6.5}, {-16, 0}, {-0.5, 6.5}},
        {"south past y = 30", {29.5, 29.5}, {0, 16}, {29.5, 30.5}},
        {"already far outside", {1e300, 5}, {0, 0}, {1e300, 5}},
        {"infinite velocity", {5.5, 5.5}, {inf, 0}, {inf, 5.5}},
        {"NaN position", {nan, 5.5}, {0, 0}, {nan, 5.5}},
        {"NaN velocity", {5.5, 5.5}, {0, nan}, {5.5, nan}},
    };
    Level lv;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simtest::frame_input(DT);
        Vec2 got = move(lv.world, lv.entities, c.pos, c.vel);
        if (std::isnan(c.want.x))
            EXPECT_TRUE(std::isnan(got.x));
        else
            EXPECT_EQ(got.x, c.want.x);
        if (std::isnan(c.want.y))
            EXPECT_TRUE(std::isnan(got.y));
        else
            EXPECT_EQ(got.y, c.want.y);
        EXPECT_TRUE(headless::draws().empty());
    }
}

TEST(SimCollision, AFarJumpBackIntoTheMapIsSafe) {
    // The current cell lies beyond the 32-bit range; it saturates and no
    // neighbour of it is on the grid.
    World w = simtest::open_world();
    simtest::frame_input(DT);
    Vec2 got = move(w, {}, {-8589934587.0, 5.5}, {137438953472.0, 0});
    EXPECT_EQ(got.x, 5.0);
    EXPECT_EQ(got.y, 5.5);
    EXPECT_TRUE(headless::draws().empty());
}
