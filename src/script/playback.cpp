#include "script/playback.hpp"

#include "model/state.hpp"

namespace rc {

void apply_command(const replay::Command& c, const replay::Script& script, Game& g) {
    using Kind = replay::Command::Kind;
    switch (c.kind) {
        case Kind::POSE:
            g.player.pos = {c.pose.x, c.pose.y};
            g.player.dir = c.pose.dir;
            g.player.camera_plane = {c.pose.plane_x, c.pose.plane_y};
            g.player.body.vel = {0.0, 0.0};
            g.player.dir_vel = 0.0f;
            break;
        case Kind::SPAWN: {
            const replay::Spawn& s = c.spawn;
            g.entities.push_back(Entity{new_sprite(s.texture, 0.0, {s.uv_x, s.uv_y}),
                                        {s.x, s.y},
                                        static_cast<EntityType>(s.type),
                                        new_body(s.w, s.h),
                                        false});
            break;
        }
        case Kind::GUN: g.player.gun = static_cast<Weapon>(c.gun); break;
        case Kind::FLOORS: draw_floor_and_ceiling = c.floors; break;
        case Kind::HUD: g.hud->set_enabled(c.floors); break;
        case Kind::FPS_COUNTER: g.hud->set_fps_counter(c.floors); break;
        case Kind::FOV: set_field_of_view(g.player, c.fov); break;
        case Kind::MINIMAP: g.minimap_fit = c.floors; break;
        case Kind::SEED: g.world.rng.seed(c.seed); break;
        case Kind::LEVEL:
            // After fire on an end screen the level line is the level the
            // episode goes on to (a recording keeps the version it played);
            // elsewhere it is the running level read again.
            if (c.level >= script.levels.size()) break;
            if (g.episode.going_on)
                go_on_into(g, *script.levels[c.level]);
            else
                reload_level(g, *script.levels[c.level]);
            break;
        case Kind::CELL:
            if (g.world.grid().inside(c.cell.x, c.cell.y)) g.world.set(c.cell.x, c.cell.y, c.cell.value);
            break;
    }
}

}  // namespace rc
