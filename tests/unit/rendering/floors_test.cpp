#include <gtest/gtest.h>

#include <cmath>

#include "rendering/floors.hpp"
#include "rendering/fog.hpp"
#include "rendering/kernels.hpp"
#include "unit/rendering/scene.hpp"

using namespace rc;
using rtest::Scene;

namespace {

constexpr Colour WHITE_PX{255, 255, 255, 255};

bool row_is(Scene& s, int y, Colour c) {
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        if (!(s.px(x, y) == c)) return false;
    return true;
}

struct PoseCase {
    Vec2 pos;
    float dir;
    Vec2 plane;
};

const PoseCase POSES[] = {
    {{3.0, 6.0}, 3.14159265f, {0.0, 0.66}},  // the level's start
    {{12.3, 20.7}, 0.7f, {-0.4, 0.5}},       // a skewed camera plane
    {{-40.0, 1e6}, -2.0f, {0.0, 3.0}},       // far outside the grid, wide view
    {{5.5, 5.5}, 1.0f, {0.0, 0.0}},          // no camera plane: every column alike
};

}  // namespace

TEST(RenderFloors, RowsNextToTheHorizonAreWhiteAndTheCeilingMirrorsTheFloor) {
    for (const PoseCase& p : POSES) {
        Scene s;
        s.player.pos = p.pos;
        s.player.dir = p.dir;
        s.player.camera_plane = p.plane;
        s.floors();
        for (int y = 222; y <= 227; ++y) EXPECT_TRUE(row_is(s, y, WHITE_PX)) << "row " << y;
        for (int y = 225; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(s.px(x, y), s.px(x, 449 - y)) << x << "," << y;
        // Every pixel is written.
        for (Colour c : s.pixels) ASSERT_FALSE(c == rtest::FILL);
    }
}

// With the level's camera plane the fog whitens every row whose floor point
// is about 25 cells or more away, rows 216 to 233 in all.
TEST(RenderFloors, FogWhitensTheRowsAroundTheHorizonAtTheStart) {
    Scene s;
    s.floors();
    for (int y = 216; y <= 233; ++y) EXPECT_TRUE(row_is(s, y, WHITE_PX)) << "row " << y;
    EXPECT_FALSE(row_is(s, 215, WHITE_PX));
    EXPECT_FALSE(row_is(s, 234, WHITE_PX));
}

// The bottom row looks at the floor 225 / 224 cells ahead (1.2 cells from the
// eye at the left edge), barely fogged.
TEST(RenderFloors, BottomRowShowsTheFloorJustOverOneCellAhead) {
    Scene s;
    s.floors();
    const auto& tex = rtest::missing_png();
    const Vec2 d = angle_to_cart(s.player.dir);
    const Vec2 left = d - s.player.camera_plane;
    const Vec2 right = d + s.player.camera_plane;
    const double rd = static_cast<double>(225.0f / 224.0f);
    Vec2 pos = left * rd + s.player.pos;
    const Vec2 step = {(right - left).x * rd / 800.0, (right - left).y * rd / 800.0};
    const float t = fog_factor(distance(s.player.pos, pos), FOG_DISTANCE);
    EXPECT_GT(t, 0.04f);
    EXPECT_LT(t, 0.041f);
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int tx = int((pos.x - std::floor(pos.x)) * 64) & 63;
        int ty = int((pos.y - std::floor(pos.y)) * 64) & 63;
        ASSERT_EQ(s.px(x, 449), apply_fog(tex.at(tx, ty), t)) << x;
        ASSERT_EQ(s.px(x, 0), s.px(x, 449));
        pos = pos + step;
    }
}

// Without pixel data there is nothing to fetch: only the white rows are drawn.
TEST(RenderFloors, NoFallbackPixelsLeavesAllButTheWhiteRows) {
    Scene s;
    s.assets.missing = Image{};
    s.floors();
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        EXPECT_TRUE(row_is(s, y, y >= 222 && y <= 227 ? WHITE_PX : rtest::FILL)) << y;
}
