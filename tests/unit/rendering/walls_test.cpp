#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "rendering/fog.hpp"
#include "rendering/kernels.hpp"
#include "rendering/pixels.hpp"
#include "rendering/walls.hpp"
#include "unit/rendering/scene.hpp"

using namespace rc;
using rtest::FILL;
using rtest::OwnedImage;
using rtest::Scene;

namespace {

// Texel colours that name their own position.
Colour position_colour(int x, int y) { return Colour{uint8_t(x), uint8_t(y), 77, 255}; }

// The rows of column x that differ from the colour the frame held before.
std::pair<int, int> drawn_rows(Scene& s, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        if (s.px(x, y) == FILL) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

}  // namespace

TEST(RenderWalls, LineHeightsAndRowsByDistance) {
    struct Case {
        double dist;
        int32_t line_height, start, end;  // rows start <= y < end
    };
    const Case cases[] = {
        {0.0, 450, 0, 449},
        {1.0, 450, 0, 449},
        {2.0, 225, 113, 337},
        {10.0, 45, 203, 247},
        {0.5, 900, 0, 449},
        {450.0, 1, 225, 225},
        {500.0, 0, 225, 225},
        // Near distance 0 the height saturates instead of overflowing.
        {1e-12, INT32_MAX, 0, 449},
        {4.9e-324, INT32_MAX, 0, 449},
        {std::numeric_limits<double>::quiet_NaN(), 0, 225, 225},
    };
    for (const Case& c : cases) {
        WallSpan s = wall_span(c.dist);
        EXPECT_EQ(s.line_height, c.line_height) << c.dist;
        EXPECT_EQ(s.draw_start, c.start) << c.dist;
        EXPECT_EQ(s.draw_end, c.end) << c.dist;
    }
}

// Column 400 of a player facing +x looks exactly along +x, so a wall k cells
// ahead is hit at distance k; one right behind the player's x boundary, when
// facing -x, at distance 0.
TEST(RenderWalls, SpansDrawnForFlatWallsAtWorkedDistances) {
    struct Case {
        double dist;
        int first, last;
    };
    const Case cases[] = {{0.0, 0, 448}, {1.0, 0, 448}, {2.0, 113, 336}, {10.0, 203, 246}};
    for (const Case& c : cases) {
        Scene s;
        if (c.dist == 0.0) {
            s.player.pos = {4.0, 6.5};  // facing -x: the first x boundary is at distance 0
            s.set(3, 6, 2);
        } else {
            s.face_east({3.0, 6.5});
            s.set(3 + int(c.dist), 6, 2);
        }
        s.walls();
        EXPECT_EQ(s.z_buffer[400], c.dist);
        auto [first, last] = drawn_rows(s, 400);
        EXPECT_EQ(first, c.first) << c.dist;
        EXPECT_EQ(last, c.last) << c.dist;
        EXPECT_EQ(s.px(400, (c.first + c.last) / 2), WALL_COLOUR_2);
        EXPECT_EQ(s.px(400, 449), FILL) << "row 449 is never part of a wall";
    }
}

TEST(RenderWalls, FlatColoursByCellValueAtAnyDistance) {
    struct Case {
        MapCell value;
        Colour colour;
    };
    const Case cases[] = {{2, WALL_COLOUR_2}, {3, WALL_COLOUR_3}, {7, WALL_COLOUR_3}, {32767, WALL_COLOUR_3}};
    for (const Case& c : cases) {
        for (int k : {1, 10, 26}) {
            Scene s;
            s.face_east({3.0, 6.5});
            s.set(3 + k, 6, c.value);
            s.walls();
            EXPECT_EQ(s.px(400, 225), c.colour) << c.value << " at " << k;
        }
    }
}

TEST(RenderWalls, MissedColumnsKeepPixelsAndDepth) {
    Scene s;
    s.face_east({3.0, 6.5});
    s.set(5, 6, 3);  // only the middle columns see this cell
    s.z_buffer.assign(SCREEN_WIDTH, 123.0);
    s.walls();
    int drawn = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        bool hit = s.z_buffer[x] != 123.0;
        drawn += hit;
        if (hit) continue;
        for (int y = 0; y < SCREEN_HEIGHT; y += 7) ASSERT_EQ(s.px(x, y), FILL) << x << "," << y;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, SCREEN_WIDTH);
    // An empty map: nothing at all changes.
    Scene empty;
    empty.z_buffer.assign(SCREEN_WIDTH, 5.0);
    empty.walls();
    for (double z : empty.z_buffer) ASSERT_EQ(z, 5.0);
    for (Colour c : empty.pixels) ASSERT_EQ(c, FILL);
}

TEST(RenderWalls, TextureColumnMirroring) {
    struct Case {
        int side;
        Vec2 ray_dir;
        int64_t tex_x;
    };
    const Case cases[] = {
        {0, {-1.0, 0.3}, 16}, {0, {0.0, 1.0}, 16}, {0, {1.0, 0.3}, 47},
        {1, {0.3, 1.0}, 16},  {1, {0.3, 0.0}, 16}, {1, {0.3, -1.0}, 47},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wall_texture_column(0.25, 64, c.side, c.ray_dir), c.tex_x)
            << c.side << " " << c.ray_dir.x << "," << c.ray_dir.y;
}

TEST(RenderWalls, TextureStartsBelowItsTopOnlyWhenClipped) {
    struct Case {
        int32_t line_height;
        double start;
    };
    const Case cases[] = {{450, 0.0}, {451, 0.0}, {452, 64.0 / 452}, {900, 16.0}, {45, 0.0}};
    for (const Case& c : cases) {
        WallSpan s{c.line_height, 0, 0};
        s.draw_start = std::max(0, -c.line_height / 2 + 225);
        EXPECT_EQ(wall_texture_start(s, 64), c.start) << c.line_height;
        EXPECT_EQ(wall_texture_step(s, 64), 64.0 / c.line_height);
    }
}

// A textured wall half a cell ahead: 900 rows tall, so the visible part starts
// a quarter of the way down the texture; facing +x the face is mirrored.
TEST(RenderWalls, TexturedWallAtHalfACell) {
    OwnedImage tex(64, 64, position_colour);
    Scene s;
    s.assets.world_textures = &tex.image;
    s.face_east({3.5, 6.25});
    s.set(4, 6, 1);
    s.walls();
    EXPECT_EQ(s.z_buffer[400], 0.5);
    const float t = fog_factor(0.5, FOG_DISTANCE);
    // wall_x 0.25 gives texture column 16, mirrored to 47.
    EXPECT_EQ(s.px(400, 0), apply_fog(tex.at(47, 16), t));
    const double step = 64.0 / 900;
    double tex_pos = 16.0;
    for (int y = 0; y < 449; ++y) {
        ASSERT_EQ(s.px(400, y), apply_fog(tex.at(47, int(tex_pos) & 63), t)) << y;
        tex_pos += step;
    }
    EXPECT_EQ(s.px(400, 449), FILL);
}

TEST(RenderWalls, TexturedWallsFadeToWhiteAtThirtyCells) {
    OwnedImage tex(64, 64, position_colour);
    for (double dist : {30.0, 33.0}) {
        Scene s;
        s.assets.world_textures = &tex.image;
        s.face_east({3.0 - dist, 6.5});  // outside the grid, looking in
        s.set(3, 6, 1);
        s.walls();
        ASSERT_EQ(s.z_buffer[400], dist);
        auto [first, last] = drawn_rows(s, 400);
        ASSERT_LE(first, last);
        for (int y = first; y <= last; ++y) ASSERT_EQ(s.px(400, y), (Colour{255, 255, 255, 255}));
    }
}

TEST(RenderWalls, ValueOneWithoutWorldTexturesDrawsTheMissingImage) {
    Scene s;
    s.face_east({3.0, 6.25});
    s.set(5, 6, 1);
    s.walls();
    const auto& missing = rtest::missing_png();
    const float t = fog_factor(2.0, FOG_DISTANCE);
    // wall_x 0.25, 64 wide, mirrored: column 47; 225 rows from row 113, step 64 / 225.
    double tex_pos = 0.0;
    for (int y = 113; y < 337; ++y) {
        ASSERT_EQ(s.px(400, y), apply_fog(missing.at(47, int(tex_pos) & 63), t)) << y;
        tex_pos += 64.0 / 225;
    }
}

// The hit position along the face is below 1, and width times it rounds
// below width for every width, so the texture column never leaves the
// texture and the index test of the rows never fails.
TEST(RenderWalls, TextureColumnStaysInsideTheTexture) {
    const double below_one = std::nextafter(1.0, 0.0);
    for (int32_t w = 1; w <= 5000; ++w) {
        for (double f : {below_one, std::nextafter(below_one, 0.0), 0.0, 0.5, 1.0 - 1e-9}) {
            ASSERT_LT(wall_texture_column(f, w, 0, {-1.0, 0.0}), w) << w << " " << f;
            ASSERT_GE(wall_texture_column(f, w, 0, {1.0, 0.0}), 0) << w << " " << f;
        }
    }
}

// Every kernel set's fogged column is the plain lookup, for palettes of one
// to 33 colours and columns the vector kernels take whole or leave to the
// plain loop; nothing past the column is written.
TEST(RenderWalls, FoggedColumnsOfEveryKernelSet) {
    std::mt19937 rng(7);
    std::vector<Colour> fogged(256);
    for (Colour& c : fogged) c = Colour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    for (int32_t height : {1, 5, 8, 16, 24, 32, 64}) {
        for (int32_t colours : {1, 7, 8, 9, 16, 17, 32, 33}) {
            std::vector<uint8_t> index(static_cast<size_t>(height) + 16);
            for (uint8_t& i : index) i = uint8_t(rng() % uint32_t(colours));
            for (KernelSet set : {KernelSet::PORTABLE, KernelSet::AVX2, KernelSet::AVX512}) {
                if (!kernels_available(set)) continue;
                SCOPED_TRACE(testing::Message() << kernel_set_name(set) << ": " << height << " texels, "
                                                << colours << " colours");
                std::vector<uint32_t> out(static_cast<size_t>(height) + 1, 0xdeadbeef);
                choose_kernels(set).fogged_column(index.data(), height, fogged.data(), colours, out.data());
                for (int32_t ty = 0; ty < height; ++ty)
                    ASSERT_EQ(out[size_t(ty)], bits(fogged[index[size_t(ty)]])) << ty;
                ASSERT_EQ(out[size_t(height)], 0xdeadbeefu);
            }
        }
    }
}
