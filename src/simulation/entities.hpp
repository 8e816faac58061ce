// What each kind of entity does in a frame.
#pragma once

#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Per-type behaviour: pickups bob and are collected, followers are pulled.
void update_entities(EntityList& entities, Player& player);

// Every follower through the collision step, then its velocity damped.
void move_followers(const World& world, EntityList& entities);

}  // namespace rc
