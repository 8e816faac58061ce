#include "simulation/hitscan.hpp"

#include <cstdio>
#include <vector>

#include "model/lines.hpp"
#include "rendering/cast_ray.hpp"
#include "simulation/fight.hpp"

namespace rc {

namespace {

constexpr int SAMPLES_PER_ENTITY = 20;
constexpr double SAMPLE_SPACING = 0.05;

// The occupied cells as walls of their own, to find where the shot first
// meets any entity's cells. The grid is kept from shot to shot, since a large
// level's would cost megabytes a shot; it is cleared again cell by cell.
RaycastHit first_occupied_cell(World& world, Vec2 og, Vec2 dir) {
    std::vector<MapCell>& temp_map = world.shot_cells;
    if (temp_map.size() != world.map().size()) temp_map.assign(world.map().size(), 0);
    const uint64_t cells = static_cast<uint64_t>(world.cells());
    for (uint64_t index : world.occupied_cells)
        if (index < cells) temp_map[index] = 1;
    const RaycastHit hit = cast_ray(GridView{temp_map.data(), world.width, world.height}, og, dir);
    for (uint64_t index : world.occupied_cells)
        if (index < cells) temp_map[index] = 0;
    return hit;
}

}  // namespace

bool ray_hits(World& world, Vec2 og, Vec2 dir, const EntityList& ents) {
    // A wall in the way settles it; entities in front of it are not looked at.
    if (cast_ray(world.grid(), og, dir).hit) return true;

    const RaycastHit hit = first_occupied_cell(world, og, dir);
    if (!hit.hit) return false;

    const Vec2 hit_pt = og + dir * hit.dist;
    const Vec2 step = dir * SAMPLE_SPACING;
    for (const Entity& e : ents) {
        const Rect box = e.body.centred_box(e.pos);
        Vec2 p = hit_pt;
        for (int i = 0; i < SAMPLES_PER_ENTITY; ++i) {
            if (box.contains(p)) return true;
            p = p + step;
        }
    }
    return false;
}

void player_attack(World& world, EntityList& ents, Player& player, bool altfired, FrameEvents& events) {
    if (altfired) return;  // no weapon has an alternate fire
    switch (player.gun) {
        case Weapon::NONE: return;
        case Weapon::PISTOL:
            if (!pistol_ready(world, events)) return;
            events.add(EventKind::SHOT);
            say(ray_hits(world, player.pos, angle_to_cart(player.dir), ents) ? LINE_HITS : LINE_MISSES);
            if (world.fight.present) pistol_hurts(world, ents, player, events);
            return;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "ERROR: attempt to fire weapon that has not yet been implemented. (Sprite: %s)",
                  sprite_path(player.gun));
    say(line);
}

}  // namespace rc
