// The level: built in code, or as a map file gives it.
#pragma once

#include "level/tiled_map.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// The level, built in code: walls, the player, the two entities.
void build_level(World& world, Player& player, EntityList& entities, SpriteList& sprites);

// A level read from a map file: its grid (shared with the level, never
// copied), its player and its entities. A level whose cells are not width x
// height is refused (std::length_error) before anything changes.
void build_level(const LevelData& level, World& world, Player& player, EntityList& entities,
                 SpriteList& sprites);

}  // namespace rc
