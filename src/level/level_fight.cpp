// A map's enemies, health and ammunition pickups, and the properties that
// say how the pistol fights.
#include <cmath>
#include <string>

#include "level/map_properties.hpp"
#include "level/tiled_map.hpp"
#include "simulation/fight.hpp"

namespace rc {

namespace {

// The property must be present in props, since at() throws on a missing name. Callers reach this
// with a value that failed its check, so a default has to pass the check it is given to.
bool fault_of(const Properties& props, const char* name, const std::string& what, std::string& error) {
    return level_fault(error, props.at(name).where, std::string("property '") + name + "' must be " + what);
}

// A whole number from low to high, or the default.
bool whole_property(const Properties& props, const char* name, int32_t fallback, int32_t low, int32_t high,
                    int32_t& out, std::string& error) {
    // Read as a double so that a fraction or a value beyond 32 bits can be refused before the cast
    // below.
    double v = 0;
    if (!number_property(props, name, fallback, v, error)) return false;
    // Written as a negated test so that NaN, which fails every comparison, is refused too. With
    // limits 1 to 100, 2.5 fails because its floor is 2.
    if (!(v == std::floor(v) && v >= low && v <= high))
        return fault_of(props, name,
                        "a whole number from " + std::to_string(low) + " to " + std::to_string(high), error);
    out = static_cast<int32_t>(v);
    return true;
}

// Seconds or cells: above 0 (or 0 too where zero_ok), at most an hour's worth.
bool span_property(const Properties& props, const char* name, double fallback, bool zero_ok, double& out,
                   std::string& error) {
    // out is written before the range check, so after a refusal it holds the refused value.
    if (!number_property(props, name, fallback, out, error)) return false;
    if (!((zero_ok ? out >= 0.0 : out > 0.0) && out <= 3600.0))
        return fault_of(props, name, zero_ok ? "0 or more" : "above 0", error);
    return true;
}

// A pose's tile: a global tile ID, or the enemy's own tile where missing.
bool pose_property(const Properties& props, const char* name, const std::vector<TileImage>& tiles,
                   uint64_t own, uint64_t& out, std::string& error) {
    // A missing property and a given 0 both leave gid at 0, and the count() test below tells them
    // apart: the first keeps the enemy's own tile, the second must still name a tile.
    double gid = 0;
    if (!number_property(props, name, 0.0, gid, error)) return false;
    out = own;
    if (!props.count(name)) return true;
    if (gid != std::floor(gid) || !names_tile(tiles, static_cast<int64_t>(gid)))
        return fault_of(props, name, "the global ID of a tile", error);
    // Global IDs start at 1 and texture indices at 0, so tile 7 gives texture 6.
    out = static_cast<uint64_t>(gid) - 1;
    return true;
}

// Both records are built as locals and appended once every property has passed, so a refused enemy
// leaves no entity without its fight record.
bool read_enemy(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles, LevelData& out,
                std::string& error) {
    Entity e;
    if (!read_entity(o, map, tiles, EntityType::ENEMY, e, error)) return false;
    const Properties& p = o.properties;
    Enemy n;
    // The index e will have once it is appended below; nothing else may be added to out.entities
    // in between.
    n.entity = static_cast<uint32_t>(out.entities.size());
    n.stand = e.sprite.texture_index;
    // Their sight lines spread over the period rather than all in one frame.
    n.look_in = static_cast<double>(out.fight.enemies.size() % 5) * (LOOK_PERIOD / 5.0);
    // The chain stops at the first fault, so error describes that one. The poses fall back to
    // n.stand, which must therefore be set before this point.
    if (!whole_property(p, "health", ENEMY_HEALTH, 1, 1000000, n.health, error) ||
        !whole_property(p, "damage", ENEMY_DAMAGE, 0, 1000000, n.damage, error) ||
        !span_property(p, "speed", ENEMY_SPEED, true, n.speed, error) ||
        !span_property(p, "range", ENEMY_RANGE, false, n.range, error) ||
        !span_property(p, "reaction", ENEMY_REACTION, true, n.reaction, error) ||
        !span_property(p, "cooldown", ENEMY_COOLDOWN, false, n.cooldown, error) ||
        !pose_property(p, "attack", tiles, n.stand, n.attack, error) ||
        !pose_property(p, "pain", tiles, n.stand, n.pain, error) ||
        !pose_property(p, "dead", tiles, n.stand, n.dead, error))
        return false;
    // span_property lets values up to 3600 through, so speed needs this tighter limit of its own.
    if (n.speed > 100.0) return fault_of(p, "speed", "at most 100 cells a second", error);
    out.entities.push_back(e);
    out.fight.enemies.push_back(n);
    out.mech.kills_total += 1;
    return true;
}

bool read_supply(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                 EntityType type, int32_t fallback, LevelData& out, std::string& error) {
    Entity e;
    if (!read_entity(o, map, tiles, type, e, error) ||
        !whole_property(o.properties, "amount", fallback, 1, 1000000, e.amount, error))
        return false;
    // Walked into to be taken, never in anyone's way.
    e.body.collides = false;
    e.body.simulated = false;
    out.entities.push_back(e);
    // Health and ammunition are counted here, while read_mechanisms counts keys and pickups, so no
    // item is counted twice.
    out.mech.items_total += 1;
    return true;
}

}  // namespace

// A true result with taken false means the object is of another type, not that it was read.
bool read_fight_object(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                       LevelData& out, bool& taken, std::string& error) {
    taken = o.type == "enemy" || o.type == "health" || o.type == "ammo";
    if (!taken) return true;
    out.fight.present = true;
    if (o.type == "enemy") return read_enemy(o, map, tiles, out, error);
    if (o.type == "health") return read_supply(o, map, tiles, EntityType::HEALTH, HEALTH_AMOUNT, out, error);
    return read_supply(o, map, tiles, EntityType::AMMO, AMMO_AMOUNT, out, error);
}

bool read_fight_properties(const TiledMap& map, LevelData& out, std::string& error) {
    Fight& f = out.fight;
    // Copies the fog distance as it stands now, so out.fog must be set before this call.
    f.sight = out.fog;
    if (!whole_property(map.properties, "pistol_damage", PISTOL_DAMAGE, 1, 1000000, f.pistol_damage, error))
        return false;
    // Without 'ammo' the rounds keep their default and present is left alone: setting
    // pistol_damage by itself does not turn the fight on, while an 'ammo' of 0 does.
    if (!map.properties.count("ammo")) return true;
    if (!whole_property(map.properties, "ammo", 0, 0, MOST_AMMO, f.pistol_rounds, error)) return false;
    f.present = true;
    return true;
}

}  // namespace rc
