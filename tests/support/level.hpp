// The level as the game builds it, for tests that start from it.
#pragma once

#include "level/level.hpp"

namespace testsupport {

struct Level {
    rc::World world{};
    rc::Player player{};
    rc::EntityList entities;
    rc::SpriteList sprites;
    Level() { rc::build_level(world, player, entities, sprites); }
};

}  // namespace testsupport
