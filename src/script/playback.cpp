/*
 * Carries out one parsed script command on the running game, through a single switch on its kind.
 * The simple kinds change a setting or part of the player's state directly, while level, load and
 * save use the command's index to find their level, save or path in the script. Only a load or a
 * save can fail: the function then returns false, with the reason in error.
 */
#include "script/playback.hpp"

#include "game/save.hpp"
#include "model/lines.hpp"
#include "model/state.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

bool save_to(const std::string& path, const Game& g, std::string& error) {
    if (!write_save(g, path, error)) return false;
    print_line((LINE_SAVED + shown(path)).c_str());
    return true;
}

}  // namespace

bool apply_command(const replay::Command& c, const replay::Script& script, Game& g, std::string& error) {
    using Kind = replay::Command::Kind;
    switch (c.kind) {
        case Kind::POSE:
            g.player.pos = {c.pose.x, c.pose.y};
            g.player.dir = c.pose.dir;
            g.player.camera_plane = {c.pose.plane_x, c.pose.plane_y};
            // Both velocities are cleared, so that the player stands still at the new pose instead
            // of carrying over earlier motion.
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
        // The on or off of this command travels in c.floors too, as it does for the FPS counter
        // and the minimap's fit.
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
            // The reader checked X and Y against the grid it was given; the grid in play now is
            // asked again, and a cell outside it is skipped.
            if (g.world.grid().inside(c.cell.x, c.cell.y)) g.world.set(c.cell.x, c.cell.y, c.cell.value);
            break;
        case Kind::LOAD:
            // An index past the loads, or an empty entry, leaves the game as it is and still
            // counts as applied.
            if (c.level < script.loads.size() && script.loads[c.level]) {
                const replay::Script::SaveName& name = script.load_names[c.level];
                if (!apply_save(g, *script.loads[c.level], shown(name.path), error)) return false;
                print_line((LINE_LOADED + shown(name.path)).c_str());
            }
            break;
        case Kind::SAVE:
            if (c.level < script.saves.size()) return save_to(script.saves[c.level], g, error);
            break;
    }
    return true;
}

}  // namespace rc
