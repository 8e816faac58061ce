#include "level/level.hpp"

#include <utility>

namespace rc {

namespace {
constexpr MapCell WALL = 3;

// Every entity made here gets a body built from 1.0 and 1.0; only the sprite, place and type
// differ.
Entity make_entity(uint64_t texture, Vec2 uv_div, Vec2 pos, EntityType type) {
    return Entity{new_sprite(texture, 0.0, uv_div), pos, type, new_body(1.0, 1.0), false};
}
}  // namespace

void build_level(World& world, Player& player, EntityList& entities, SpriteList& sprites) {
    // The top row and the main diagonal, then one extra block.
    world.resize(MAP_SIZE, MAP_SIZE);
    world.mech = Mechanisms{};
    world.fight = Fight{};
    for (int y = 0; y < MAP_SIZE; ++y)
        for (int x = 0; x < MAP_SIZE; ++x)
            if (y == 0 || x == y) world.set(x, y, WALL);
    world.set(1, 5, WALL);

    player = Player{};
    player.pos = {3.0, 6.0};
    player.body = new_body(HITBOX_SIZE, HITBOX_SIZE);
    player.camera_plane = {0.0, 0.66};
    player.dir = 3.14159265358979323846f;
    player.dir_vel = 0.0f;
    player.gun = Weapon::NONE;

    sprites.clear();
    world.occupied_cells.clear();
    entities.clear();
    entities.push_back(make_entity(2, {1.0, 1.0}, {2.0, 3.0}, EntityType::INDESTRUCTIBLE_DECORATION));
    entities.push_back(make_entity(3, {0.5, 1.0}, {5.0, 7.0}, EntityType::PICKUP));
}

void build_level(const LevelData& level, World& world, Player& player, EntityList& entities,
                 SpriteList& sprites) {
    world.use_cells(level.width, level.height, level.cells);
    world.mech = level.mech;
    world.fight = level.fight;
    // Doors and secret walls write their cells as they move: the level's
    // cells are copied now, once, rather than in the frame that first moves one.
    if (world.mech.active()) world.map_for_writing();
    player = level.player;
    sprites.clear();
    world.occupied_cells.clear();
    entities = level.entities;
}

}  // namespace rc
