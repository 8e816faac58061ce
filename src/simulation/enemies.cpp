#include <cmath>

#include "model/lines.hpp"
#include "rendering/ray_walk.hpp"
#include "simulation/collision.hpp"
#include "simulation/fight.hpp"
#include "simulation/mechanisms.hpp"

namespace rc {

namespace {

// Closer than this to the player an enemy walks no nearer.
constexpr double STAND_OFF = 1.0;
// It stops once this near the place it is going to.
constexpr double ARRIVED = 0.1;
// How far ahead of its box's edge it looks for a door to open.
constexpr double DOOR_REACH = 0.3;

void show(Entity& e, uint64_t tile) { e.sprite.texture_index = tile; }

void hurt_player(Fight& f, int32_t damage, FrameEvents& events) {
    if (f.dead || damage <= 0) return;
    f.health = damage >= f.health ? 0 : f.health - damage;
    // Redder for more damage: a quarter for a graze, full for a third of the health.
    f.flash = std::fmin(1.0, std::fmax(f.flash, 0.25 + static_cast<double>(damage) / 40.0));
    events.add(EventKind::PLAYER_HURT);
    if (f.health > 0) return;
    f.dead = true;
    f.dead_for = 0.0;
    events.add(EventKind::PLAYER_DEAD);
    say(LINE_DEAD);
}

// A hit's chance falls with the distance: certain up close, half at the
// edge of its range.
void shoot(World& world, Enemy& n, Entity& e, double dist, FrameEvents& events) {
    n.state = EnemyState::ATTACK;
    n.pose_for = ATTACK_POSE;
    n.shot_in = n.cooldown;
    show(e, n.attack);
    e.body.vel = Vec2{0.0, 0.0};
    events.add_at(EventKind::ENEMY_SHOT, e.pos);
    const double chance = 1.0 - dist / (2.0 * n.range);
    if (world.rng.unit() < chance) hurt_player(world.fight, n.damage, events);
}

// A door it walks into opens, as the use key opens it (a locked one stays).
void open_door_ahead(World& world, const Entity& e, Vec2 way, FrameEvents& events) {
    const double reach = e.body.scale.x / 2.0 + DOOR_REACH;
    const Vec2 ahead = e.pos + way * reach;
    const int32_t i = world.mech.door_at(static_cast<int64_t>(std::floor(ahead.x)),
                                         static_cast<int64_t>(std::floor(ahead.y)), world.width);
    if (i >= 0) open_door(world, world.mech.doors[static_cast<size_t>(i)], events);
}

void walk(World& world, Enemy& n, Entity& e, const Player& player, EntityList& entities,
          FrameEvents& events) {
    const Vec2 to_goal = n.goal - e.pos;
    const double left = length(to_goal);
    // It never walks into the player, seen or not: the collision step knows only entities.
    const bool near_player = distance(e.pos, player.pos) <= STAND_OFF;
    if (left <= ARRIVED || near_player) {
        e.body.vel = Vec2{0.0, 0.0};
        return;
    }
    const Vec2 way = to_goal * (1.0 / left);
    e.body.vel = way * n.speed;
    if (!world.mech.doors.empty()) open_door_ahead(world, e, way, events);
    e.pos = process_body_collisions(world.grid(), entities, e.pos, e.body, &e);
}

void look(const World& world, Enemy& n, const Entity& e, const Player& player, double dt) {
    n.look_in -= dt;
    if (n.look_in > 0.0) return;
    n.look_in += LOOK_PERIOD;
    if (n.look_in <= 0.0) n.look_in = LOOK_PERIOD;  // a frame longer than the period
    n.sees = clear_line(world, e.pos, player.pos, world.fight.sight);
    // Where it saw the player is where it goes, until it looks again.
    if (n.sees) n.goal = player.pos;
}

void chase(World& world, Enemy& n, Entity& e, const Player& player, EntityList& entities,
           FrameEvents& events) {
    const double dist = distance(e.pos, player.pos);
    if (n.shot_in <= 0.0 && n.sees && dist <= n.range) return shoot(world, n, e, dist, events);
    walk(world, n, e, player, entities, events);
}

}  // namespace

void wake_enemy(Enemy& n, Vec2 player_pos, Vec2 at, FrameEvents& events) {
    if (n.state != EnemyState::WAIT) return;
    n.state = EnemyState::CHASE;
    n.goal = player_pos;
    n.shot_in = n.reaction;
    events.add_at(EventKind::ENEMY_SIGHT, at);
}

void hurt_enemy(World& world, Enemy& n, Entity& e, const Player& player, int32_t damage,
                FrameEvents& events) {
    wake_enemy(n, player.pos, e.pos, events);
    n.health = damage >= n.health ? 0 : n.health - damage;
    if (n.health > 0) {
        n.state = EnemyState::PAIN;
        n.pose_for = PAIN_POSE;
        show(e, n.pain);
        events.add_at(EventKind::ENEMY_PAIN, e.pos);
        return;
    }
    // Lying on the floor: drawn, but no longer in anyone's way.
    n.state = EnemyState::DEAD;
    show(e, n.dead);
    e.body.collides = false;
    e.body.simulated = false;
    e.body.vel = Vec2{0.0, 0.0};
    world.mech.kills += 1;
    events.add_at(EventKind::ENEMY_DEATH, e.pos);
}

void update_enemy(World& world, Enemy& n, const Player& player, EntityList& entities, FrameEvents& events,
                  double dt) {
    if (n.state == EnemyState::DEAD) return;
    Entity& e = entities[n.entity];
    look(world, n, e, player, dt);
    if (n.state == EnemyState::WAIT) {
        if (n.sees) wake_enemy(n, player.pos, e.pos, events);
        return;
    }
    n.shot_in = std::fmax(0.0, n.shot_in - dt);
    if (n.state == EnemyState::ATTACK || n.state == EnemyState::PAIN) {
        n.pose_for -= dt;
        if (n.pose_for > 0.0) return;
        n.state = EnemyState::CHASE;
        show(e, n.stand);
    }
    chase(world, n, e, player, entities, events);
}

bool clear_line(const World& world, Vec2 from, Vec2 to, double most) {
    const double d = distance(from, to);
    if (!(d <= most)) return false;
    if (d == 0.0) return true;
    RayWalk walk(from, (to - from) * (1.0 / d));
    const int64_t tx = static_cast<int64_t>(std::floor(to.x)), ty = static_cast<int64_t>(std::floor(to.y));
    const GridView grid = world.grid();
    // Each step enters one cell; a line d long enters at most 2d + 2 of them.
    const int64_t most_steps = static_cast<int64_t>(2.0 * d) + 2;
    for (int64_t k = 0; k < most_steps; ++k) {
        if (walk.map_x == tx && walk.map_y == ty) return true;
        if (walk.side_dist_x < walk.side_dist_y) {
            if (walk.side_dist_x > d) return true;
            walk.side_dist_x += walk.d_dist_x;
            walk.map_x += walk.step_x;
        } else {
            if (walk.side_dist_y > d) return true;
            walk.side_dist_y += walk.d_dist_y;
            walk.map_y += walk.step_y;
        }
        if (!grid.inside(walk.map_x, walk.map_y) || grid.at(walk.map_x, walk.map_y) > 0) return false;
    }
    return true;
}

}  // namespace rc
