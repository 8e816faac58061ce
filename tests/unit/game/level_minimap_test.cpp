// A level's minimap: fitted whole into the window, or following the player at
// a readable scale when the level is too large to read whole.
#include <gtest/gtest.h>

#include <vector>

#include "game/minimap.hpp"
#include "headless/headless.hpp"
#include "model/frame.hpp"

using namespace rc;
using headless::DrawKind;

namespace {

World sized(int32_t w, int32_t h) {
    World world;
    world.resize(w, h);
    return world;
}

Player at(Vec2 pos) {
    Player p{};
    p.pos = pos;
    p.dir = 0.0f;
    p.camera_plane = {0.0, -0.66};
    return p;
}

}  // namespace

TEST(LevelMinimap, SmallLevelsFitTheWindowCentredLargeOnesFollowThePlayer) {
    struct Case {
        const char* name;
        int32_t w, h;
        Vec2 player;
        MinimapFit want;
    };
    const Case cases[] = {
        {"64 x 64: 900 / 64 = 14 pixels, centred", 64, 64, {5, 5}, {14, 352, 2}},
        {"wide: the width decides", 400, 10, {5, 5}, {MIN_READABLE, 0, 410}},
        {"one cell", 1, 1, {0.5, 0.5}, {900, 350, 0}},
        {"4096 x 4096, player in the middle",
         4096,
         4096,
         {2048, 2048},
         {MIN_READABLE, 800 - 2048 * 8, 450 - 2048 * 8}},
        {"4096 x 4096, player at a corner: the map stops at its edge",
         4096,
         4096,
         {1, 1},
         {MIN_READABLE, 0, 0}},
        {"4096 x 4096, far corner",
         4096,
         4096,
         {4095.5, 4095.5},
         {MIN_READABLE, 1600 - 4096 * 8, 900 - 4096 * 8}},
    };
    for (const Case& c : cases) {
        const MinimapFit f = minimap_fit(sized(c.w, c.h), at(c.player));
        EXPECT_EQ(f.scale, c.want.scale) << c.name;
        EXPECT_EQ(f.origin_x, c.want.origin_x) << c.name;
        EXPECT_EQ(f.origin_y, c.want.origin_y) << c.name;
    }
}

TEST(LevelMinimap, DrawsOnlyTheCellsInTheWindowThenTheMarkerAndLines) {
    World w = sized(4096, 4096);
    for (int64_t i = 0; i < 4096; ++i) w.set(i, 2048, 5);  // a row of walls through the middle
    const Player p = at({2048.5, 2050.5});
    headless::clear_draws();
    draw_level_minimap(w, p);
    const auto& d = headless::draws();
    const MinimapFit f = minimap_fit(w, p);
    int cells = 0;
    for (size_t i = 0; i + 3 < d.size(); ++i) {
        ASSERT_EQ(d[i].kind, DrawKind::RECT);
        EXPECT_EQ(d[i].v[1], f.origin_y + 2048 * 8);
        EXPECT_GT(d[i].v[0], -8);
        EXPECT_LT(d[i].v[0], WINDOW_WIDTH);
        ++cells;
    }
    EXPECT_EQ(cells, 1600 / 8 + 1);  // the window's width of cells, a part cell included
    ASSERT_GE(d.size(), 3u);
    const auto& marker = d[d.size() - 3];
    EXPECT_EQ(marker.kind, DrawKind::RECT);
    EXPECT_EQ(marker.v[0], 799);  // the player at the window's centre, less the design's 0.1
    const auto& facing = d[d.size() - 2];
    EXPECT_EQ(facing.kind, DrawKind::LINE);
    EXPECT_EQ(facing.v[2] - facing.v[0], 16);  // two cells of 8 pixels along +x
    headless::clear_draws();
}
