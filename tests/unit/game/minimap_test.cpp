/*
 * Checks the minimap's draw calls against exact pixel numbers, recorded by the headless back end.
 * A helper clears the record, draws a world and player and returns the calls, and another cuts
 * each call to its used values, so one vector comparison covers position, size and colour. Calls
 * are matched by index: cells, then marker, facing line and camera line. The fixed view at 50
 * pixels a cell goes through the helper; the fitted view draws and clears by itself.
 */
#include <gtest/gtest.h>

#include "support/level.hpp"

#include <vector>

#include "game/minimap.hpp"
#include "headless/headless.hpp"
#include "level/level.hpp"

using namespace rc;
using headless::DrawCall;
using headless::DrawKind;

namespace {

std::vector<double> args(const DrawCall& d) { return std::vector<double>(d.v, d.v + d.n); }

// The record outlives a call, so it is cleared first to drop earlier draws, and again only after
// the calls are copied out.
std::vector<DrawCall> draw(const World& world, const Player& player) {
    headless::clear_draws();
    draw_minimap_view(world, player);
    std::vector<DrawCall> out = headless::draws();
    headless::clear_draws();
    return out;
}

using testsupport::Level;

}  // namespace

// The level's start: cells first, in row order, then the marker and the two lines.
TEST(RenderMinimap, StartStateDrawsCellsMarkerAndLines) {
    Level l;
    std::vector<DrawCall> d = draw(l.world, l.player);
    // The top row gives 30 cells, the diagonal 29 more, since (0, 0) is already counted, and (1,
    // 5) the last: 60.
    ASSERT_EQ(d.size(), 60u + 3u);

    std::vector<std::vector<double>> cells;
    for (int y = 0; y < MAP_SIZE; ++y)
        for (int x = 0; x < MAP_SIZE; ++x)
            if (y == 0 || x == y || (x == 1 && y == 5))
                cells.push_back({50.0 * x, 50.0 * y, 50, 50, 200, 200, 200, 100});
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(d[i].kind, DrawKind::RECT);
        EXPECT_EQ(args(d[i]), cells[i]) << i;
    }
    EXPECT_EQ(d[60].kind, DrawKind::RECT);
    EXPECT_EQ(args(d[60]), (std::vector<double>{149, 299, 10, 10, 255, 255, 0, 255}));
    EXPECT_EQ(d[61].kind, DrawKind::LINE);
    // Two cells ahead is 100 pixels towards lower x; y ends a hair under 300 and truncates to 299.
    EXPECT_EQ(args(d[61]), (std::vector<double>{150, 300, 50, 299, 0, 255, 0, 255}));
    EXPECT_EQ(d[62].kind, DrawKind::LINE);
    EXPECT_EQ(args(d[62]), (std::vector<double>{100, 299, 100, 332, 255, 255, 0, 255}));
}

// Zero and negative cells draw nothing, and the value above zero does not change the colour. Row
// 29 lands at y = 1450, so this view leaves out no row for being too low.
TEST(RenderMinimap, OnlyCellsAboveZeroAreDrawn) {
    World world{};
    world.set(4, 2, -1);
    world.set(7, 3, 1);
    world.set(0, 29, 32767);
    world.set(5, 5, -32768);
    Player player{};
    player.pos = {10.0, 10.0};
    std::vector<DrawCall> d = draw(world, player);
    ASSERT_EQ(d.size(), 2u + 3u);
    EXPECT_EQ(args(d[0]), (std::vector<double>{350, 150, 50, 50, 200, 200, 200, 100}));
    EXPECT_EQ(args(d[1]), (std::vector<double>{0, 1450, 50, 50, 200, 200, 200, 100}));
}

// Facing +x with dir 0: cos and sin are exact, so every truncation is visible.
TEST(RenderMinimap, TruncatedPointsOfTheMarkerAndLines) {
    struct Case {
        Vec2 pos;
        float dir;
        Vec2 plane;
        std::vector<double> marker, facing, camera;  // x, y pairs
    };
    // In the second case x is 2.019 * 50 = 100.95, cut to 100, and the marker's y is 225 - 0.1,
    // cut to 224.
    const Case cases[] = {
        {{3.0, 6.0}, 0.0f, {0.0, 0.66}, {149, 299}, {150, 300, 250, 300}, {200, 300, 200, 333}},
        {{2.019, 4.5}, 0.0f, {0.0, -0.66}, {100, 224}, {100, 225, 200, 225}, {150, 225, 150, 192}},
        // Near 0 the truncation goes toward zero, not down.
        {{0.001, 0.001}, 0.0f, {0.0, 0.66}, {0, 0}, {0, 0, 100, 0}, {50, 0, 50, 33}},
    };
    for (const Case& c : cases) {
        World world{};
        Player player{};
        player.pos = c.pos;
        player.dir = c.dir;
        player.camera_plane = c.plane;
        std::vector<DrawCall> d = draw(world, player);
        // The fresh world has no cell above zero, so the marker is call 0.
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(args(d[0]), (std::vector<double>{c.marker[0], c.marker[1], 10, 10, 255, 255, 0, 255}));
        EXPECT_EQ(args(d[1]),
                  (std::vector<double>{c.facing[0], c.facing[1], c.facing[2], c.facing[3], 0, 255, 0, 255}));
        EXPECT_EQ(args(d[2]), (std::vector<double>{c.camera[0], c.camera[1], c.camera[2], c.camera[3], 255,
                                                   255, 0, 255}));
    }
}

// minimap = "fit" on the built-in level: the same cells, marker and lines,
// at 30 pixels a cell from (350, 0): the last rows, below the window as
// built, are in view.
TEST(RenderMinimap, FitDrawsTheWholeBuiltInMapAtItsScale) {
    Level l;
    headless::clear_draws();
    draw_level_minimap(l.world, l.player);
    const std::vector<DrawCall> d = headless::draws();
    headless::clear_draws();
    ASSERT_EQ(d.size(), 60u + 3u);
    EXPECT_EQ(args(d[0]), (std::vector<double>{350, 0, 30, 30, 200, 200, 200, 100}));
    // The last cell ends at 870 + 30 = 900, the window's full height.
    EXPECT_EQ(args(d[59]), (std::vector<double>{350 + 29 * 30, 29 * 30, 30, 30, 200, 200, 200, 100}));
    // The marker's corner at 350 + 3 * 30 - 0.1 and 6 * 30 - 0.1, six pixels wide.
    EXPECT_EQ(args(d[60]), (std::vector<double>{439, 179, 6, 6, 255, 255, 0, 255}));
    EXPECT_EQ(args(d[61]), (std::vector<double>{440, 180, 380, 179, 0, 255, 0, 255}));
}
