// What a level's doors, secret walls, switches, keys and exits do in a
// frame. A level with none of them never comes here.
#pragma once

#include "model/events.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// The farthest a use reaches, in cells from the player.
inline constexpr double USE_REACH = 1.5;

// Whether the level has anything this step looks after.
bool has_mechanisms(const Mechanisms& m);

// One frame of the level's mechanisms, after the player's move: the use key
// (the first door, secret wall or switch along the facing within reach), the
// doors' and secret walls' motion, the keys walked into, the exits walked
// into, and the time played. Each thing that happens is an event of the frame.
void update_mechanisms(World& world, const Player& player, EntityList& entities, FrameEvents& events);

// A door an enemy walks into: shut or closing, it opens as a use opens it;
// a locked one stays shut.
void open_door(World& world, Door& d, FrameEvents& events);

// Counts the items the frame's events say were taken elsewhere (the pickup).
void count_taken_items(Mechanisms& m, const FrameEvents& events);

// Whether a box centred on pos, of the size scale, overlaps cell (x, y).
bool box_in_cell(Vec2 pos, Vec2 scale, int64_t x, int64_t y);

}  // namespace rc
