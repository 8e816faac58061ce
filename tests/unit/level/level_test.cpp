/*
 * Checks the step from level data to a running world: a ready-made 30 x 30 level is compared with
 * fixed values, and a small hand-made grid is built into two worlds to follow who holds its cells.
 * The second test depends on its order: both worlds start on the level's own array, a write moves
 * one of them to a copy, and then bad grids are offered to the other world, which must come
 * through unchanged. The wanted numbers stand in the tests, so a change to the shared test level
 * has to be matched here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "level/level.hpp"
#include "support/level.hpp"

using namespace rc;

TEST(SimLevel, WallsPlayerAndEntitiesAsBuilt) {
    const testsupport::Level level;
    const World& world = level.world;
    const Player& player = level.player;
    const EntityList& ents = level.entities;

    // 60 + 840 is 900, the whole 30 x 30 grid, so no cell can hold a third value.
    EXPECT_EQ(std::count(world.map().begin(), world.map().end(), 3), 60);
    EXPECT_EQ(std::count(world.map().begin(), world.map().end(), 0), 840);
    struct Cell {
        int x, y;
        MapCell v;
    };
    const Cell cells[] = {{1, 5, 3}, {0, 0, 3},   {29, 29, 3}, {17, 17, 3}, {12, 0, 3},
                          {0, 1, 0}, {29, 28, 0}, {0, 29, 0},  {29, 1, 0},  {3, 6, 0}};
    for (const Cell& c : cells)
        EXPECT_EQ(world.map()[cell_index(c.x, c.y, MAP_SIZE)], c.v) << c.x << "," << c.y;
    // The grid is stored row by row: 5 * 30 + 1 = 151. With x and y swapped it would be 1 * 30 + 5
    // = 35.
    EXPECT_EQ(cell_index(1, 5, MAP_SIZE), 151);
    EXPECT_EQ(cell_index(3, 6, MAP_SIZE), 183);

    EXPECT_EQ(player.pos.x, 3.0);
    EXPECT_EQ(player.pos.y, 6.0);
    EXPECT_EQ(player.dir, 3.1415927410125732f);
    EXPECT_EQ(player.dir_vel, 0.0f);
    EXPECT_EQ(player.camera_plane.x, 0.0);
    EXPECT_EQ(player.camera_plane.y, 0.66);
    EXPECT_EQ(player.gun, Weapon::NONE);
    EXPECT_TRUE(player.body.simulated && player.body.collides);
    EXPECT_EQ(player.body.scale.x, 0.2);
    EXPECT_EQ(player.body.scale.y, 0.2);
    EXPECT_EQ(player.body.vel.x, 0.0);

    ASSERT_EQ(ents.size(), 2u);
    struct Want {
        uint64_t tex;
        Vec2 uv;
        Vec2 pos;
        EntityType type;
    };
    const Want want[] = {{2, {1.0, 1.0}, {2.0, 3.0}, EntityType::INDESTRUCTIBLE_DECORATION},
                         {3, {0.5, 1.0}, {5.0, 7.0}, EntityType::PICKUP}};
    for (size_t i = 0; i < 2; ++i) {
        const Entity& e = ents[i];
        EXPECT_EQ(e.sprite.texture_index, want[i].tex);
        EXPECT_EQ(e.sprite.uv_scale_division.x, want[i].uv.x);
        EXPECT_EQ(e.sprite.uv_scale_division.y, want[i].uv.y);
        EXPECT_EQ(e.sprite.z, 0.0);
        EXPECT_EQ(e.pos.x, want[i].pos.x);
        EXPECT_EQ(e.pos.y, want[i].pos.y);
        EXPECT_EQ(e.type, want[i].type);
        EXPECT_TRUE(e.body.simulated && e.body.collides);
        EXPECT_EQ(e.body.scale.x, 1.0);
        EXPECT_EQ(e.body.scale.y, 1.0);
        EXPECT_FALSE(e.dead);
    }
    EXPECT_TRUE(level.sprites.empty());
    EXPECT_TRUE(world.occupied_cells.empty());
}

// A level's grid is held once: the world shares the level's cells until it
// writes one, a write copies them (the level and any other world keep
// theirs), and cells that are not width x height never reach a world.
TEST(SimLevel, ALevelsGridIsSharedUntilWrittenAndAlwaysItsSize) {
    LevelData level;
    level.width = 3;
    level.height = 2;
    level.cells = std::make_shared<const std::vector<MapCell>>(std::vector<MapCell>{1, 0, 2, 0, 0, 3});
    World a, b;
    Player p;
    EntityList e;
    SpriteList s;
    build_level(level, a, p, e, s);
    build_level(level, b, p, e, s);
    EXPECT_EQ(a.map().data(), level.cells->data()) << "the grid was copied";
    EXPECT_EQ(a.grid().at(2, 1), 3);
    EXPECT_EQ(a.rect().w, 3.0f);
    a.set(1, 1, 7);
    EXPECT_EQ(a.at(1, 1), 7);
    // Cell (1, 1) is index 1 * 3 + 1 = 4 of the level's own array, which the write to a must not
    // reach.
    EXPECT_EQ((*level.cells)[4], 0);
    EXPECT_EQ(b.at(1, 1), 0);
    EXPECT_EQ(b.map().data(), level.cells->data());

    struct Bad {
        int32_t w, h;
        size_t cells;
        bool none;
    };
    // No array, an empty one, one cell short and one too many for 3 x 2. The last is -3 x -2,
    // whose product is 6 and fits the cell count, so only a look at the signs can refuse it.
    for (const Bad& bad : {Bad{3, 2, 0, true}, Bad{3, 2, 0, false}, Bad{3, 2, 5, false}, Bad{3, 2, 7, false},
                           Bad{-3, -2, 6, false}}) {
        LevelData short_level = level;
        short_level.width = bad.w;
        short_level.height = bad.h;
        short_level.cells = bad.none ? nullptr
                                     : std::make_shared<const std::vector<MapCell>>(
                                           std::vector<MapCell>(bad.cells, 1));
        EXPECT_THROW(build_level(short_level, b, p, e, s), std::length_error) << bad.w << " x " << bad.h;
        // The same b goes through each case, so a refusal that had already stored the new size or
        // cells would show here.
        EXPECT_EQ(b.width, 3);
        EXPECT_EQ(b.map().size(), 6u) << "a refused grid changed the world";
    }
}
