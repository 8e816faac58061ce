#include "simulation/fight.hpp"

#include <cmath>
#include <limits>

#include "math/trig.hpp"
#include "rendering/ray_walk.hpp"
#include "simulation/input.hpp"

namespace rc {

namespace {

// How fast the red of a hit fades: a full flash is gone in half a second.
constexpr double FLASH_FADE = 2.0;

// Where along the ray (og, dir) it enters a box centred on pos of the size
// scale, or infinity where it passes by.
double ray_enters_box(Vec2 og, Vec2 dir, Vec2 pos, Vec2 scale) {
    double near = 0.0, far = std::numeric_limits<double>::infinity();
    const double o[2] = {og.x, og.y}, d[2] = {dir.x, dir.y}, c[2] = {pos.x, pos.y}, h[2] = {scale.x, scale.y};
    for (int a = 0; a < 2; ++a) {
        const double lo = c[a] - h[a] / 2.0, hi = c[a] + h[a] / 2.0;
        if (d[a] == 0.0) {
            if (o[a] < lo || o[a] > hi) return std::numeric_limits<double>::infinity();
            continue;
        }
        double t0 = (lo - o[a]) / d[a], t1 = (hi - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        near = std::fmax(near, t0);
        far = std::fmin(far, t1);
    }
    return near <= far ? near : std::numeric_limits<double>::infinity();
}

// The live enemy the ray meets first before `wall`, or null.
Enemy* first_enemy_hit(World& world, const EntityList& entities, Vec2 og, Vec2 dir, double wall) {
    Enemy* best = nullptr;
    double best_t = wall;
    for (Enemy& n : world.fight.enemies) {
        if (n.state == EnemyState::DEAD || n.entity >= entities.size()) continue;
        const Entity& e = entities[n.entity];
        const double t = ray_enters_box(og, dir, e.pos, e.body.scale);
        if (t < best_t) {
            best_t = t;
            best = &n;
        }
    }
    return best;
}

bool touches(const Entity& e, const Player& player) {
    return e.body.centred_box(e.pos).contains_rect(player.centred_hitbox());
}

// A health pickup stays where it is while the player's health is full; an
// ammunition pickup while the pistol is full (or never runs dry).
void take_supply(World& world, Entity& e, const Player& player, FrameEvents& events) {
    Fight& f = world.fight;
    if (!touches(e, player)) return;
    if (e.type == EntityType::HEALTH) {
        if (f.health >= PLAYER_HEALTH) return;
        f.health = std::min(PLAYER_HEALTH, f.health + e.amount);
        events.add(EventKind::HEALTH);
    } else {
        if (!f.counts_ammo() || f.ammo >= MOST_AMMO) return;
        f.ammo = std::min(MOST_AMMO, f.ammo + e.amount);
        events.add(EventKind::AMMO);
    }
    e.dead = true;
    world.mech.items_taken += 1;
}

void take_supplies(World& world, const Player& player, EntityList& entities, FrameEvents& events) {
    for (Entity& e : entities)
        if (!e.dead && (e.type == EntityType::HEALTH || e.type == EntityType::AMMO))
            take_supply(world, e, player, events);
}

// The pistol picked up this frame comes with the level's rounds.
void load_picked_pistol(Fight& f, const FrameEvents& events) {
    if (!f.counts_ammo()) return;
    for (const Event& e : events)
        if (e.kind == EventKind::WEAPON) f.ammo = std::min(MOST_AMMO, f.ammo + f.pistol_rounds);
}

}  // namespace

bool pistol_ready(World& world, FrameEvents& events) {
    Fight& f = world.fight;
    if (!f.counts_ammo()) return true;
    if (f.ammo <= 0) {
        events.add(EventKind::NO_AMMO);
        return false;
    }
    f.ammo -= 1;
    return true;
}

void pistol_hurts(World& world, EntityList& entities, const Player& player, FrameEvents& events) {
    for (Enemy& n : world.fight.enemies) {
        if (n.state != EnemyState::WAIT || n.entity >= entities.size()) continue;
        const Vec2 at = entities[n.entity].pos;
        if (distance(at, player.pos) <= HEARING) wake_enemy(n, player.pos, at, events);
    }
    const Vec2 dir = angle_to_cart(player.dir);
    const RaycastHit wall = cast_ray(world.grid(), player.pos, dir);
    // The ray is walked no farther than DIST_LIMIT: past it nothing is known.
    const double wall_t = wall.hit ? wall.dist : DIST_LIMIT;
    Enemy* hit = first_enemy_hit(world, entities, player.pos, dir, wall_t);
    if (hit) hurt_enemy(world, *hit, entities[hit->entity], player, world.fight.pistol_damage, events);
}

void update_fight(World& world, const Player& player, EntityList& entities, FrameEvents& events) {
    Fight& f = world.fight;
    const double dt = static_cast<double>(frame_time());
    load_picked_pistol(f, events);
    take_supplies(world, player, entities, events);
    for (Enemy& n : f.enemies)
        if (n.entity < entities.size() && !f.dead) update_enemy(world, n, player, entities, events, dt);
    f.flash = std::fmax(0.0, f.flash - dt * FLASH_FADE);
}

}  // namespace rc
