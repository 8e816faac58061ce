// What each kind of entity does in a frame.
#pragma once

#include "model/events.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// Per-type behaviour: pickups bob and are collected (an event of the
// frame), followers are pulled.
void update_entities(EntityList& entities, Player& player, FrameEvents& events);

// Every follower through the collision step, then its velocity damped.
void move_followers(const World& world, EntityList& entities);

}  // namespace rc
