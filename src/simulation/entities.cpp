/*
 * Gives entities their per-frame behaviour in two passes over one list. The first bobs and
 * collects pickups and changes only the velocity of followers; the second moves those followers
 * through the collision step and then damps them. Keys, enemies and supplies pass through
 * untouched here.
 */
#include "simulation/entities.hpp"

#include <cmath>
#include <cstdio>

#include "math/trig.hpp"
#include "model/lines.hpp"
#include "model/state.hpp"
#include "simulation/collision.hpp"
#include "simulation/input.hpp"

namespace rc {

namespace {

constexpr double BOB_PERIOD_DIVISOR = 20.0;  // frames per radian of the bob
constexpr double BOB_HEIGHT = 100.0;
constexpr double FOLLOW_STRENGTH = 10.0;
// The float 0.9 widened, about 0.899999976, so not equal to the double 0.9.
constexpr double FOLLOWER_DAMPING = static_cast<double>(0.9f);

void update_pickup(Entity& e, Player& player, FrameEvents& events) {
    // Once it can be collected it no longer blocks anyone.
    if (e.body.collides || e.body.simulated) {
        e.body.collides = false;
        e.body.simulated = false;
    }
    // The sine swings z between -100 and 100, one full bob taking about 126 counts of time.
    e.sprite.z = cr_sin(static_cast<double>(time) / BOB_PERIOD_DIVISOR) * BOB_HEIGHT;

    if (e.body.centred_box(e.pos).contains_rect(player.centred_hitbox())) {
        // Only marked, not erased: the list keeps its size during the loop, and later frames skip
        // it, so WEAPON is added once.
        e.dead = true;
        player.gun = Weapon::PISTOL;
        events.add(EventKind::WEAPON);
        say(LINE_PICKUP);
    }
}

void update_follower(Entity& e, const Player& player, double dt) {
    // A spring towards the player: the pull grows with the distance.
    const Vec2 to_player = player.pos - e.pos;
    // Two cells away with dt 0.016, the velocity gains 2 * 0.016 * 10 = 0.32.
    e.body.vel = e.body.vel + to_player * dt * FOLLOW_STRENGTH;
}

}  // namespace

void update_entities(EntityList& entities, Player& player, FrameEvents& events) {
    const double dt = static_cast<double>(frame_time());
    const size_t count = entities.size();
    for (size_t i = 0; i < count; ++i) {
        Entity& e = entities[i];
        if (e.dead) continue;
        switch (e.type) {
            case EntityType::INDESTRUCTIBLE_DECORATION: break;
            case EntityType::PICKUP: update_pickup(e, player, events); break;
            case EntityType::FOLLOWER: update_follower(e, player, dt); break;
            case EntityType::KEY: break;  // taken with the level's other mechanisms
            case EntityType::ENEMY:
            case EntityType::HEALTH:
            case EntityType::AMMO: break;  // the fight's
            default: {
                char line[64];
                std::snprintf(line, sizeof line, "WARNING: ENTITY TYPE NOT IMPLEMENTED: %d",
                              static_cast<int>(e.type));
                say(line);
                break;
            }
        }
    }
}

void move_followers(const World& world, EntityList& entities) {
    for (Entity& e : entities) {
        if (e.type != EntityType::FOLLOWER) continue;
        // Positions are written back at once, so later followers meet earlier ones where they now
        // stand.
        e.pos = process_body_collisions(world.grid(), entities, e.pos, e.body, &e);
        e.body.vel = e.body.vel * FOLLOWER_DAMPING;
    }
}

}  // namespace rc
