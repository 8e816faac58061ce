#include "simulation/collision.hpp"

#include <cstdint>

#include <raylib.h>

#include "math/convert.hpp"
#include "model/frame.hpp"
#include "simulation/input.hpp"

namespace rc {

namespace {

constexpr int WALL_SLOTS = 9;
constexpr int ENTITY_SLOTS = 10;
constexpr int SLOTS = WALL_SLOTS + ENTITY_SLOTS;
constexpr Color OBSTACLE_RED{255, 0, 0, 255};

// NaN compares false everywhere, so the test is written as "inside" and
// negated: a NaN coordinate counts as outside and leaves untested.
bool inside_map_square(const GridView& map, Vec2 p) {
    return p.x >= 0.0 && p.x <= map.width && p.y >= 0.0 && p.y <= map.height;
}

CellPlacement obstacle_placement;

// The box's corner, scaled and truncated as the built-in minimap has it, then
// moved by the placement's whole-pixel origin, so that a wall's box covers its
// cell exactly.
int32_t placed(int64_t origin, float scaled) {
    return to_i32(static_cast<double>(origin + int64_t{to_i32(scaled)}));
}

void draw_obstacle(const Rect& r) {
    const CellPlacement& p = obstacle_placement;
    const float scale = static_cast<float>(p.scale);
    DrawRectangle(placed(p.origin_x, r.x * scale), placed(p.origin_y, r.y * scale), to_i32(r.w * scale),
                  to_i32(r.h * scale), OBSTACLE_RED);
}

Rect hitbox_at(double x, double y) {
    return Rect{static_cast<float>(x - HITBOX_HALF), static_cast<float>(y - HITBOX_HALF),
                static_cast<float>(HITBOX_SIZE), static_cast<float>(HITBOX_SIZE)};
}

}  // namespace

void place_obstacles(const CellPlacement& placement) { obstacle_placement = placement; }

Vec2 process_body_collisions(GridView map, const EntityList& entities, Vec2 pos, Body body,
                             const Entity* self) {
    const Vec2 vel = body.vel;
    const double dt = static_cast<double>(frame_time());
    const Vec2 next_pos = pos + vel * dt;

    // Leaving the map square is free. This also sends away every position that
    // is not finite, so from here on pos and next_pos are finite numbers.
    if (!inside_map_square(map, next_pos)) return next_pos;

    // pos itself may still lie far outside (a huge jump back in), so the cell
    // is saturated and the neighbour loop runs in 64 bits.
    const int64_t map_x = to_i32(pos.x);
    const int64_t map_y = to_i32(pos.y);

    Rect rects[SLOTS] = {};

    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int64_t x = map_x + dx;
            const int64_t y = map_y + dy;
            if (!map.inside(x, y)) continue;
            const float size = map.at(x, y) > 0 ? 1.0f : 0.0f;
            rects[(dy + 1) * 3 + (dx + 1)] = Rect{static_cast<float>(x), static_cast<float>(y), size, size};
        }
    }

    const size_t candidates = entities.size() < ENTITY_SLOTS ? entities.size() : ENTITY_SLOTS;
    for (size_t i = 0; i < candidates; ++i) {
        const Entity& e = entities[i];
        if (!e.body.collides || e.dead || &e == self) continue;
        rects[WALL_SLOTS + i] = e.body.centred_box(e.pos);
    }

    bool can_advance_x = true;
    bool can_advance_y = true;
    const double next_x = pos.x + vel.x * dt;
    const double next_y = pos.y + vel.y * dt;
    const Rect x_hitbox = hitbox_at(next_x, pos.y);
    const Rect y_hitbox = hitbox_at(pos.x, next_y);

    for (const Rect& r : rects) {
        if (r.w == 0.0f) continue;
        draw_obstacle(r);
        if (r.contains_rect(x_hitbox)) can_advance_x = false;
        if (r.contains_rect(y_hitbox)) can_advance_y = false;
    }

    Vec2 final_pos = pos;
    if (can_advance_x) final_pos.x = next_x;
    if (can_advance_y) final_pos.y = next_y;
    return final_pos;
}

}  // namespace rc
