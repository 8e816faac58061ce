// The level: built in code, or as a map file gives it.
#pragma once

#include "level/tiled_map.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// The level, built in code: walls, the player, the two entities.
void build_level(World& world, Player& player, EntityList& entities, SpriteList& sprites);

// A level read from a map file: its grid, its player and its entities.
void build_level(const LevelData& level, World& world, Player& player, EntityList& entities,
                 SpriteList& sprites);
// The same, taking the grid from level (its cells are left empty), so that a
// large level's grid is not held twice by a run that uses it once.
void build_level(LevelData&& level, World& world, Player& player, EntityList& entities, SpriteList& sprites);

}  // namespace rc
