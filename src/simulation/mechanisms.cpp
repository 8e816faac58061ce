#include "simulation/mechanisms.hpp"

#include <raylib.h>

#include <cmath>
#include <cstdio>

#include "model/lines.hpp"
#include "rendering/ray_walk.hpp"
#include "simulation/input.hpp"

namespace rc {

namespace {

Vec2 centre_of(int64_t x, int64_t y) {
    return Vec2{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
}

// Whether the player or any entity still in the level overlaps the cell: a
// door never closes on a body, and a secret wall never moves into one.
bool body_in_cell(const Player& player, const EntityList& entities, int64_t x, int64_t y) {
    if (box_in_cell(player.pos, Vec2{HITBOX_SIZE, HITBOX_SIZE}, x, y)) return true;
    for (const Entity& e : entities)
        if (!e.dead && box_in_cell(e.pos, e.body.scale, x, y)) return true;
    return false;
}

void start_opening(Door& d, FrameEvents& events) {
    d.phase = DoorPhase::OPENING;
    events.add_at(EventKind::DOOR_OPEN, centre_of(d.x, d.y));
}

void say_locked(const Mechanisms& m, const Door& d) {
    char line[160];
    std::snprintf(line, sizeof line, "The door is locked: it needs the %s key.",
                  m.key_names[static_cast<size_t>(d.lock)].c_str());
    say(line);
}

// Use on a door: a shut one opens (with its key), an open one shuts early,
// a closing one opens again.
void use_door(World& world, const Player& player, const EntityList& entities, Door& d, FrameEvents& events) {
    Mechanisms& m = world.mech;
    const Vec2 at = centre_of(d.x, d.y);
    switch (d.phase) {
        case DoorPhase::CLOSED:
            if (d.lock >= 0 && !(m.keys_held & (uint32_t{1} << d.lock))) {
                say_locked(m, d);
                events.add_at(EventKind::DOOR_LOCKED, at);
                return;
            }
            return start_opening(d, events);
        case DoorPhase::OPEN:
            if (body_in_cell(player, entities, d.x, d.y)) return;
            d.phase = DoorPhase::CLOSING;
            world.set(d.x, d.y, d.tile);
            events.add_at(EventKind::DOOR_CLOSE, at);
            return;
        case DoorPhase::CLOSING: return start_opening(d, events);
        case DoorPhase::OPENING: return;
    }
}

// Use on a secret wall, pushed from its face on `side` by a ray stepping
// (step_x, step_y): it moves on the way the ray went, over the empty cells
// ahead of it, two at most; with none it stays, not found.
void push_secret(World& world, const Player& player, const EntityList& entities, SecretWall& s, int32_t side,
                 int32_t step_x, int32_t step_y, FrameEvents& events) {
    const int32_t dx = side == 0 ? step_x : 0, dy = side == 0 ? 0 : step_y;
    const GridView grid = world.grid();
    int32_t cells = 0;
    while (cells < SECRET_CELLS) {
        const int64_t x = s.x + dx * (cells + 1), y = s.y + dy * (cells + 1);
        if (!grid.inside(x, y) || grid.at(x, y) != 0 || body_in_cell(player, entities, x, y)) break;
        ++cells;
    }
    if (cells == 0) return;
    s.dx = static_cast<int8_t>(dx);
    s.dy = static_cast<int8_t>(dy);
    s.distance = cells;
    s.found = true;
    world.set(s.x + dx, s.y + dy, s.tile);  // the cell it moves into first
    world.mech.secrets_found += 1;
    events.add_at(EventKind::SECRET, centre_of(s.x, s.y));
    say("You found a secret.");
}

void end_level(Mechanisms& m, FrameEvents& events) {
    m.ended = true;
    events.add(EventKind::EXIT);
}

// The use key: along the facing, cell by cell, the first cell within reach
// that is a door (in any state) or a wall; a wall acts only if it is a
// secret wall or a switch.
void use(World& world, const Player& player, const EntityList& entities, FrameEvents& events) {
    const Vec2 dir = angle_to_cart(player.dir);
    RayWalk walk(player.pos, dir);
    const GridView grid = world.grid();
    for (uint32_t steps = 0; steps <= DEPTH_LIMIT; ++steps) {
        const bool x_first = walk.side_dist_x < walk.side_dist_y;
        const double dist = x_first ? walk.side_dist_x : walk.side_dist_y;
        if (dist > USE_REACH) return;
        if (x_first) {
            walk.side_dist_x += walk.d_dist_x;
            walk.map_x += walk.step_x;
        } else {
            walk.side_dist_y += walk.d_dist_y;
            walk.map_y += walk.step_y;
        }
        const int64_t x = walk.map_x, y = walk.map_y;
        if (!grid.inside(x, y)) return;
        Mechanisms& m = world.mech;
        const int32_t door = m.door_at(x, y, world.width);
        if (door >= 0) return use_door(world, player, entities, m.doors[static_cast<size_t>(door)], events);
        const MapCell v = grid.at(x, y);
        if (v <= 0) continue;
        const uint8_t flags = m.flags(v);
        if (flags & TILE_EXIT) return end_level(m, events);
        const int32_t secret = (flags & TILE_SECRET) ? m.secret_at(x, y) : -1;
        if (secret >= 0 && !m.secrets[static_cast<size_t>(secret)].found)
            push_secret(world, player, entities, m.secrets[static_cast<size_t>(secret)], x_first ? 0 : 1,
                        walk.step_x, walk.step_y, events);
        return;
    }
}

void move_door(World& world, const Player& player, const EntityList& entities, Door& d, double dt,
               FrameEvents& events) {
    const double rate = dt / static_cast<double>(d.open_time);
    switch (d.phase) {
        case DoorPhase::OPENING:
            d.open += rate;
            if (d.open < 1.0) return;
            d.open = 1.0;
            d.wait = 0.0;
            d.phase = DoorPhase::OPEN;
            world.set(d.x, d.y, 0);  // wholly open: nothing left in the way
            return;
        case DoorPhase::OPEN:
            d.wait += dt;
            if (d.wait < static_cast<double>(d.stay_time) || body_in_cell(player, entities, d.x, d.y)) return;
            d.phase = DoorPhase::CLOSING;
            world.set(d.x, d.y, d.tile);
            events.add_at(EventKind::DOOR_CLOSE, centre_of(d.x, d.y));
            return;
        case DoorPhase::CLOSING:
            d.open -= rate;
            if (d.open > 0.0) return;
            d.open = 0.0;
            d.phase = DoorPhase::CLOSED;
            return;
        case DoorPhase::CLOSED: return;
    }
}

// A moving secret wall holds the cell it leaves and the one it enters; on
// reaching a cell it gives up the one behind it and takes the next, if any.
void move_secret(World& world, SecretWall& s, double dt) {
    if (!s.moving()) return;
    const int64_t before = static_cast<int64_t>(s.moved);
    s.moved = std::fmin(s.moved + dt / SECRET_SECONDS_A_CELL, s.distance);
    const int64_t reached = static_cast<int64_t>(s.moved);
    for (int64_t k = before + 1; k <= reached; ++k) {
        world.set(s.x + s.dx * (k - 1), s.y + s.dy * (k - 1), 0);
        if (static_cast<double>(k) < s.distance)
            world.set(s.x + s.dx * (k + 1), s.y + s.dy * (k + 1), s.tile);
    }
}

void say_key(const Mechanisms& m, const Entity& e) {
    char line[160];
    std::snprintf(line, sizeof line, "Picked up the %s key.",
                  m.key_names[static_cast<size_t>(e.key)].c_str());
    say(line);
}

// Keys are taken as the pickup is: once the player's hitbox touches the key.
void collect_keys(Mechanisms& m, const Player& player, EntityList& entities, FrameEvents& events) {
    if (m.key_names.empty()) return;
    for (Entity& e : entities) {
        if (e.type != EntityType::KEY || e.dead) continue;
        e.body.collides = false;
        e.body.simulated = false;
        if (!e.body.centred_box(e.pos).contains_rect(player.centred_hitbox())) continue;
        e.dead = true;
        if (e.key >= 0 && static_cast<size_t>(e.key) < m.key_names.size()) {
            m.keys_held |= uint32_t{1} << e.key;
            say_key(m, e);
        }
        m.items_taken += 1;
        events.add(EventKind::KEY);
    }
}

void reach_exits(Mechanisms& m, const Player& player, FrameEvents& events) {
    for (const Rect& r : m.exits) {
        const double x = player.pos.x, y = player.pos.y;
        if (x >= r.x && y >= r.y && x < static_cast<double>(r.x) + r.w && y < static_cast<double>(r.y) + r.h)
            return end_level(m, events);
    }
}

}  // namespace

bool has_mechanisms(const Mechanisms& m) {
    return !m.tile_flags.empty() || !m.exits.empty() || !m.key_names.empty();
}

bool box_in_cell(Vec2 pos, Vec2 scale, int64_t x, int64_t y) {
    const double hx = scale.x / 2.0, hy = scale.y / 2.0;
    const double cx = static_cast<double>(x), cy = static_cast<double>(y);
    return pos.x + hx > cx && pos.x - hx < cx + 1.0 && pos.y + hy > cy && pos.y - hy < cy + 1.0;
}

void open_door(World&, Door& d, FrameEvents& events) {
    if (d.lock >= 0) return;
    if (d.phase == DoorPhase::CLOSED || d.phase == DoorPhase::CLOSING) start_opening(d, events);
}

void update_mechanisms(World& world, const Player& player, EntityList& entities, FrameEvents& events) {
    Mechanisms& m = world.mech;
    const double dt = static_cast<double>(frame_time());
    if (key_pressed(KEY_E)) use(world, player, entities, events);
    for (Door& d : m.doors) move_door(world, player, entities, d, dt, events);
    for (SecretWall& s : m.secrets) move_secret(world, s, dt);
    collect_keys(m, player, entities, events);
    if (!m.ended) reach_exits(m, player, events);
    if (!m.ended) m.seconds += dt;
}

void count_taken_items(Mechanisms& m, const FrameEvents& events) {
    for (const Event& e : events)
        if (e.kind == EventKind::WEAPON) m.items_taken += 1;
}

}  // namespace rc
