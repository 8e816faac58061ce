// The shot: a ray from the player against walls and entities.
#pragma once

#include "model/events.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// World.ray_hits: true when a ray from og along dir hits a wall or, failing
// that, an entity at the first occupied cell along it. Uses world.shot_cells
// as its scratch and leaves it as it found it.
bool ray_hits(World& world, Vec2 og, Vec2 dir, const EntityList& ents);

// Fires the weapon in hand, reports the shot on standard output and adds it
// to the frame's events.
void player_attack(World& world, EntityList& ents, Player& player, bool altfired, FrameEvents& events);

}  // namespace rc
