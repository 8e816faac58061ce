#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "rendering/fog.hpp"
#include "rendering/sprites.hpp"
#include "unit/rendering/scene.hpp"

using namespace rc;
using rtest::FILL;
using rtest::OwnedImage;
using rtest::Scene;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Columns and rows of the frame that differ from the colour it held before.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
Box drawn_box(Scene& s) {
    Box b;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (!(s.px(x, y) == FILL)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

Colour solid(uint8_t r) { return Colour{r, 40, 60, 255}; }

}  // namespace

// A sprite one cell straight ahead of a player facing +x with the level's
// camera plane: depth exactly 1, screen x 400, 450 rows and columns.
TEST(RenderSprites, ScreenRectangleAtDepthOne) {
    struct Case {
        Vec2 uv;
        double z;
        double ahead;
        int x0, x1, y0, y1;  // drawn columns and rows, inclusive
    };
    const Case cases[] = {
        {{1.0, 1.0}, 0.0, 1.0, 175, 624, 0, 448},
        {{0.5, 1.0}, 0.0, 1.0, 1, 798, 0, 448},    // 900 wide: clamped, column 0 never drawn
        {{0.0, 0.0}, 0.0, 1.0, 175, 624, 0, 448},  // a zero divisor leaves the size alone
        {{1.0, 1.0}, 0.0, 2.0, 288, 511, 113, 336},
        {{1.0, 1.0}, 100.0, 2.0, 288, 511, 163, 386},  // z_move 50: fifty rows down
        {{1.0, 2.0}, 0.0, 2.0, 288, 511, 169, 280},
    };
    for (const Case& c : cases) {
        Scene s;
        s.face_east({3.0, 6.5});
        s.add_sprite({3.0 + c.ahead, 6.5}, 2, c.uv, c.z);
        s.sprites_only();
        Box b = drawn_box(s);
        EXPECT_EQ(b.x0, c.x0);
        EXPECT_EQ(b.x1, c.x1);
        EXPECT_EQ(b.y0, c.y0);
        EXPECT_EQ(b.y1, c.y1);
        EXPECT_EQ(s.sprites[0]->player_dist, c.ahead);
    }
}

TEST(RenderSprites, ScreenValuesOfTheTransform) {
    Scene s;
    s.face_east({3.0, 6.5});
    Sprite sp = new_sprite(2, 100.0, {1.0, 1.0});
    sp.pos = {5.0, 6.5};
    SpriteScreen r = sprite_screen(s.player, sp);
    EXPECT_TRUE(r.visible);
    EXPECT_EQ(r.transform.y, 2.0);
    EXPECT_EQ(r.z_move, 50);
    EXPECT_EQ(r.screen_x, 400);
    EXPECT_EQ(r.height, 225);
    EXPECT_EQ(r.width, 225);
    EXPECT_EQ(r.left, 400 - 112);
}

TEST(RenderSprites, TextureMapsOntoTheRectangle) {
    OwnedImage tex(16, 8, [](int x, int y) { return Colour{uint8_t(x * 10), uint8_t(y * 20), 5, 255}; });
    Scene s;
    s.assets.sprite_textures = &tex.image;
    s.face_east({3.0, 6.5});
    s.add_sprite({4.0, 6.5}, 0, {1.0, 1.0});
    s.sprites_only();
    const float t = fog_factor(1.0, FOG_DISTANCE);
    for (int y = 0; y < 449; y += 3) {
        int64_t d = int64_t{y} * 256 - 57600 + 450 * 128;
        int ty = int(d * 8 / 450 / 256);
        for (int x = 175; x < 625; x += 5) {
            int tx = (x - 175) * 16 * 256 / 450 / 256;
            ASSERT_EQ(s.px(x, y), apply_fog(tex.at(tx, ty), t)) << x << "," << y;
        }
    }
}

TEST(RenderSprites, StrictDepthTestHidesColumnsBehindWalls) {
    Scene s;
    s.face_east({3.0, 6.5});
    s.add_sprite({4.0, 6.5}, 2, {1.0, 1.0});
    s.z_buffer[300] = 1.0;                       // a wall at the sprite's depth hides it
    s.z_buffer[301] = std::nextafter(1.0, 2.0);  // just behind the sprite: drawn
    s.z_buffer[302] = 0.5;
    s.sprites_only();
    for (int y = 0; y < 449; ++y) {
        ASSERT_EQ(s.px(300, y), FILL);
        ASSERT_EQ(s.px(302, y), FILL);
        ASSERT_FALSE(s.px(301, y) == FILL);
        ASSERT_FALSE(s.px(299, y) == FILL);
    }
}

// Alpha 0 leaves what was below visible; alpha 1 is drawn as opaque, fogged.
TEST(RenderSprites, TransparentTexelsLetTheWallShowThrough) {
    OwnedImage tex(8, 8, [](int x, int y) {
        return (x + y) % 2 ? Colour{200, 10, 10, 0} : Colour{20, 200, 20, 1};
    });
    Scene s;
    s.assets.sprite_textures = &tex.image;
    s.face_east({3.0, 6.5});
    s.set(6, 6, 2);
    s.set(6, 5, 2);
    s.set(6, 7, 2);
    s.walls();
    s.add_sprite({5.0, 6.5}, 0, {1.0, 1.0});
    s.sprites_only();
    const Colour drawn = apply_fog(Colour{20, 200, 20, 1}, fog_factor(2.0, FOG_DISTANCE));
    int shown = 0, through = 0;
    // The wall, 3 cells away, covers rows 150 to 299 behind the sprite.
    for (int y = 150; y < 300; ++y) {
        for (int x = 288; x < 512; ++x) {
            int64_t d = int64_t{y} * 256 - 57600 + 225 * 128;
            int ty = int(d * 8 / 225 / 256);
            int tx = (x - 288) * 8 * 256 / 225 / 256;
            if ((tx + ty) % 2) {
                ASSERT_EQ(s.px(x, y), WALL_COLOUR_2) << x << "," << y;
                ++through;
            } else {
                ASSERT_EQ(s.px(x, y), drawn) << x << "," << y;
                ++shown;
            }
        }
    }
    EXPECT_GT(shown, 1000);
    EXPECT_GT(through, 1000);
    EXPECT_EQ(s.px(400, 120), FILL) << "above the wall a transparent texel shows what was there";
}

TEST(RenderSprites, FarSpritesAreWhite) {
    Scene s;
    s.face_east({3.0, 6.5});
    s.add_sprite({33.0, 6.5}, 2, {1.0, 1.0});
    s.sprites_only();
    Box b = drawn_box(s);
    ASSERT_FALSE(b.empty());
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) ASSERT_EQ(s.px(x, y), (Colour{255, 255, 255, 255}));
}

TEST(RenderSprites, NothingIsDrawnWithoutAPlaceOnTheScreen) {
    struct Case {
        const char* what;
        Vec2 pos;
        Vec2 uv;
    };
    const Case cases[] = {
        {"behind the camera", {1.0, 6.5}, {1.0, 1.0}},
        {"on the camera plane", {3.0, 7.0}, {1.0, 1.0}},
        {"smaller than two rows", {3.0 + 300.0, 6.5}, {1.0, 1.0}},
        {"narrower than two columns", {4.0, 6.5}, {300.0, 1.0}},
        {"a negative divisor", {4.0, 6.5}, {-1.0, -1.0}},
        {"a NaN divisor", {4.0, 6.5}, {NaN, NaN}},
        {"an infinite position", {INF, 6.5}, {1.0, 1.0}},
        {"a NaN position", {NaN, NaN}, {1.0, 1.0}},
    };
    for (const Case& c : cases) {
        Scene s;
        s.face_east({3.0, 6.5});
        s.add_sprite(c.pos, 2, c.uv);
        s.sprites_only();
        EXPECT_TRUE(drawn_box(s).empty()) << c.what;
    }
}

// Right next to the player the sizes saturate instead of overflowing; the
// sprite covers the screen and the texel arithmetic stays in the texture.
TEST(RenderSprites, SpriteAtAlmostZeroDepthFillsTheScreen) {
    for (double ahead : {1e-9, 1e-300, 4.9e-324}) {
        Scene s;
        s.face_east({0.0, 6.5});
        s.add_sprite({ahead, 6.5}, 2, {1.0, 1.0});
        s.sprites_only();
        Box b = drawn_box(s);
        EXPECT_EQ(b.x0, 1) << ahead;
        EXPECT_EQ(b.x1, 798) << ahead;
        EXPECT_EQ(b.y0, 0) << ahead;
        EXPECT_EQ(b.y1, 448) << ahead;
    }
}

TEST(RenderSprites, SortFarthestFirstStableWithNaNAsFarthest) {
    struct Case {
        std::vector<double> dists;
        std::vector<int> order;  // list positions, drawing order
    };
    const Case cases[] = {
        {{}, {}},
        {{1.0}, {0}},
        {{5.0, 5.0004}, {1, 0}},  // exact distances: 0.0004 apart still counts
        {{5.002, 5.0}, {0, 1}},
        {{2.0, 2.0, 2.0}, {0, 1, 2}},
        {{1.0, NaN, 3.0, INF, NaN}, {1, 3, 4, 2, 0}},
        {{3.0, 1.0, 2.0, 1.0, 3.0, 0.5}, {0, 4, 2, 1, 3, 5}},
        {{-0.0, 0.0}, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Sprite> store(c.dists.size());
        SpriteList list;
        for (size_t i = 0; i < c.dists.size(); ++i) {
            store[i].player_dist = c.dists[i];
            list.push_back(&store[i]);
        }
        SpriteOrder().sort(list);
        ASSERT_EQ(list.size(), c.order.size());
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i] - store.data(), c.order[i]) << i;
    }
}

namespace {

// The sprite order as it was first written: an insertion sort, stable, with
// a NaN distance as infinitely far.
void insertion_sorted(SpriteList& list) {
    auto key = [](const Sprite* s) { return std::isnan(s->player_dist) ? INF : s->player_dist; };
    for (size_t i = 1; i < list.size(); ++i) {
        Sprite* s = list[i];
        size_t j = i;
        for (; j > 0 && key(s) > key(list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = s;
    }
}

// Distances with many ties, both zeros, infinities, NaNs of either sign and
// subnormals among ordinary ones.
double awkward_distance(std::mt19937_64& rng, int distinct) {
    const double specials[] = {0.0, -0.0, INF, -INF, NaN, -NaN, 4.9e-324, 1e308, -1.0};
    switch (rng() % 4) {
        case 0: return specials[rng() % std::size(specials)];
        case 1: return std::uniform_real_distribution<double>(0.0, 40.0)(rng);
        default: return static_cast<double>(rng() % distinct) * 0.5;
    }
}

}  // namespace

TEST(RenderSprites, SortOrdersRandomListsAsTheInsertionSort) {
    std::mt19937_64 rng(7);
    SpriteOrder order;  // one scratch for every list, as the renderer keeps it
    for (int round_no = 0; round_no < 2000; ++round_no) {
        const size_t n = round_no % 100 == 0 ? 1000 + rng() % 2000 : rng() % 70;
        const int distinct = 1 + static_cast<int>(rng() % 12);
        std::vector<Sprite> store(n);
        SpriteList list;
        for (Sprite& s : store) {
            s.player_dist = awkward_distance(rng, distinct);
            list.push_back(&s);
        }
        if (rng() % 8 == 0) std::reverse(list.begin(), list.end());
        SpriteList want = list;
        insertion_sorted(want);
        order.sort(list);
        ASSERT_EQ(list, want) << "round " << round_no << ", " << n << " sprites";
    }
}

// The same list frame after frame, as the sprite pass sorts it: the
// distances drift a little (a player walking), jump (a player put
// elsewhere), tie and untie, or stay; each sort must give what a sort of
// the list afresh gives.
TEST(RenderSprites, SortOfTheSameListFrameAfterFrameIsTheFreshSort) {
    std::mt19937_64 rng(11);
    SpriteOrder order;
    for (size_t n : {size_t{17}, size_t{300}, size_t{2000}}) {
        std::vector<Sprite> store(n);
        SpriteList entity_order;
        for (Sprite& s : store) {
            s.player_dist = std::uniform_real_distribution<double>(0.0, 40.0)(rng);
            entity_order.push_back(&s);
        }
        for (int frame = 0; frame < 60; ++frame) {
            const int kind = frame % 5;
            for (Sprite& s : store) {
                if (kind == 0) s.player_dist += std::uniform_real_distribution<double>(-0.05, 0.05)(rng);
                if (kind == 1) s.player_dist = awkward_distance(rng, 4);
                if (kind == 2 && rng() % 3 == 0) s.player_dist = 7.5;  // ties with the list order to keep
            }
            SpriteList list = entity_order;
            SpriteList want = list;
            insertion_sorted(want);
            order.sort(list);
            ASSERT_EQ(list, want) << n << " sprites, frame " << frame;
        }
    }
}

// Sprites 5.0 and 5.0004 cells away, one behind the other: the nearer one is
// painted last and covers the farther wherever both are drawn.
TEST(RenderSprites, NearerSpriteCoversTheFarther) {
    OwnedImage near_tex(4, 4, [](int, int) { return solid(10); });
    for (bool near_first : {true, false}) {
        Scene s;
        s.assets.sprite_textures = &near_tex.image;
        s.face_east({3.0, 6.5});
        if (near_first) {
            s.add_sprite({8.0, 6.5}, 0, {1.0, 1.0});
            s.add_sprite({8.0004, 6.5}, 3, {1.0, 1.0});
        } else {
            s.add_sprite({8.0004, 6.5}, 3, {1.0, 1.0});
            s.add_sprite({8.0, 6.5}, 0, {1.0, 1.0});
        }
        s.sprites_only();
        EXPECT_EQ(s.px(400, 225), apply_fog(solid(10), fog_factor(5.0, FOG_DISTANCE))) << near_first;
        EXPECT_EQ(s.sprites[0]->player_dist, 8.0004 - 3.0);
        EXPECT_EQ(s.sprites[1]->player_dist, 5.0);
    }
}

TEST(RenderSprites, EmptyListDrawsNothing) {
    Scene s;
    s.face_east({3.0, 6.5});
    s.sprites_only();
    EXPECT_TRUE(drawn_box(s).empty());
}
