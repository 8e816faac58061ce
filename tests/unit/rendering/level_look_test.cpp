// What a level from a map file changes in the picture: a wall of value v
// drawn with tile v's image, the floor tile, the fog distance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rendering/cast_ray.hpp"
#include "rendering/fog.hpp"
#include "rendering/walls.hpp"
#include "unit/rendering/scene.hpp"

using namespace rc;
using rtest::OwnedImage;
using rtest::Scene;

namespace {

const Colour TILE_COLOURS[] = {{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}};

struct Table {
    std::vector<std::unique_ptr<OwnedImage>> owned;
    std::vector<Image> images;
    Table() {
        for (Colour c : TILE_COLOURS) {
            owned.push_back(std::make_unique<OwnedImage>(4, 8, [c](int, int) { return c; }));
            images.push_back(owned.back()->image);
        }
    }
    void use(Scene& s) {
        s.assets.world_textures = images.data();
        s.assets.sprite_textures = images.data();
        s.assets.table_size = static_cast<int64_t>(images.size());
    }
};

}  // namespace

TEST(RenderLevelLook, EachWallValueTakesItsTilesImageAndValuesPastTheTableAreFlat) {
    struct Case {
        int64_t table_size;  // 0: no table, as the built-in level
        MapCell v;
        bool textured;
        Colour flat;
    };
    const Case cases[] = {
        {3, 1, true, {}},
        {3, 2, true, {}},
        {3, 3, true, {}},
        {3, 4, false, WALL_COLOUR_3},
        {0, 2, false, WALL_COLOUR_2},
        {0, 3, false, WALL_COLOUR_3},
        {2, 3, false, WALL_COLOUR_3},
    };
    for (const Case& c : cases) {
        Table table;
        Scene s;
        if (c.table_size > 0) {
            table.use(s);
            s.assets.table_size = c.table_size;
        }
        s.face_east({3.0, 6.5});
        s.set(5, 6, c.v);
        s.walls();
        const Colour want = c.textured ? apply_fog(TILE_COLOURS[c.v - 1], fog_factor(2.0, FOG_DISTANCE))
                                       : c.flat;
        EXPECT_EQ(s.px(400, 225), want) << "value " << c.v << ", table " << c.table_size;
    }
}

// Neighbouring columns that meet different tiles are drawn each from its own:
// the wall pass cuts its groups of columns where the texture changes.
TEST(RenderLevelLook, ColumnsOfOneFrameDrawFromEveryTileTheyMeet) {
    for (KernelSet set : {KernelSet::AVX512, KernelSet::AVX2, KernelSet::PORTABLE}) {
        Table table;
        Scene s;
        s.kernels = set;
        table.use(s);
        s.face_east({2.5, 6.5});
        for (int y = 1; y < 12; ++y) s.set(6, y, static_cast<MapCell>(1 + y % 3));
        s.walls();
        const Vec2 f = angle_to_cart(s.player.dir);
        int seen[3] = {};
        for (int i = 0; i < SCREEN_WIDTH; ++i) {
            const Vec2 dir = (f - s.player.camera_plane) + (s.player.camera_plane * 2.0) * (i / 800.0);
            const RaycastHit hit = cast_ray(s.map, s.player.pos, dir);
            ASSERT_TRUE(hit.hit) << i;
            const int v = s.map[cell_index(hit.map_pos[0], hit.map_pos[1], MAP_SIZE)];
            ASSERT_EQ(s.px(i, 225), apply_fog(TILE_COLOURS[v - 1], fog_factor(hit.dist, FOG_DISTANCE))) << i;
            ++seen[v - 1];
        }
        for (int n : seen) EXPECT_GT(n, 20);
    }
}

TEST(RenderLevelLook, TheFogDistanceIsTheLevelsAndTheFloorIsItsTile) {
    Table table;
    Scene s;
    table.use(s);
    s.look.fog_distance = 10.0;
    s.look.floor_index = 1;
    s.face_east({3.0, 6.5});
    s.set(8, 6, 1);
    s.render();
    // A wall 5 cells off is half way to white at a fog distance of 10.
    EXPECT_EQ(s.px(400, 225), apply_fog(TILE_COLOURS[0], fog_factor(5.0, 10.0)));
    EXPECT_EQ(fog_factor(5.0, 10.0), 0.5f);
    // The floor row at the bottom, 1 cell ahead, is the floor tile's colour fogged.
    const Colour bottom = s.px(400, 449);
    EXPECT_GT(bottom.g, bottom.r);
    EXPECT_GT(bottom.g, bottom.b);
    EXPECT_EQ(s.px(400, 449), s.px(400, 0));  // the ceiling mirrors it
}
