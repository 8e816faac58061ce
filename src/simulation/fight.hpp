// The fighting in a frame: enemies that see, chase and shoot, the pistol's
// rounds and what its shot hurts, health and ammunition picked up. A level
// without any of it (Fight::present false) never comes here.
#pragma once

#include "model/events.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// How far a shot is heard, in cells: a waiting enemy this near wakes.
inline constexpr double HEARING = 10.0;
// Seconds between an enemy's sight lines, and how long its poses show.
inline constexpr double LOOK_PERIOD = 0.2;
inline constexpr double ATTACK_POSE = 0.3;
inline constexpr double PAIN_POSE = 0.25;

// Whether the pistol fires on this press: where rounds count, it takes one,
// and with none left it fires nothing (a NO_AMMO event).
bool pistol_ready(World& world, FrameEvents& events);

// The shot's harm, after its line: every waiting enemy within hearing wakes,
// and the first enemy the ray meets before a wall or a shut door is hurt.
void pistol_hurts(World& world, EntityList& entities, const Player& player, FrameEvents& events);

// One frame of the fight, after the entities: the pistol's rounds from the
// pickup taken this frame, health and ammunition walked into, every enemy,
// and the red of the last hit fading.
void update_fight(World& world, const Player& player, EntityList& entities, FrameEvents& events);

// Whether a straight line from one point to another crosses no wall and no
// door that is not wholly open, and is at most `most` cells long.
bool clear_line(const World& world, Vec2 from, Vec2 to, double most);

// The enemy's frame: look, wake, walk, shoot, pose (simulation/enemies.cpp).
void update_enemy(World& world, Enemy& n, const Player& player, EntityList& entities, FrameEvents& events,
                  double dt);
// A waiting enemy wakes, knowing where the player is now.
void wake_enemy(Enemy& n, Vec2 player_pos, Vec2 at, FrameEvents& events);
// The player's shot hits the enemy for `damage`.
void hurt_enemy(World& world, Enemy& n, Entity& e, const Player& player, int32_t damage, FrameEvents& events);

}  // namespace rc
