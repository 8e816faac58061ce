// A map's doors, secret walls, switches, keys and exits, and the properties
// that string its levels into an episode.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "level/map_properties.hpp"
#include "level/tiled_map.hpp"

namespace rc {

namespace {

// At most this many keys and locks of different names: the keys held are a
// 32-bit set.
constexpr size_t MOST_KEY_NAMES = 32;

// A key's name is shown and traced as it is: letters, digits, spaces, - and _.
bool key_name_ok(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    // The cast matters: isalnum is undefined for a negative value, which a byte above 127 becomes
    // where char is signed.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_') return false;
    return true;
}

bool check_key_name(const std::string& name, const Where& where, std::string& error) {
    if (key_name_ok(name)) return true;
    return level_fault(error, where, "a key's name must be 1 to 32 letters, digits, spaces, - or _");
}

// What a door tile's properties say.
struct DoorTile {
    // Tells a given axis from the default X, so that place_door knows when to look at the
    // neighbours instead.
    bool axis_given = false;
    DoorAxis axis = DoorAxis::X;
    int16_t jamb = 0;
    // Empty means no lock, which name_keys turns into -1 on the door.
    std::string lock;
    float open_time = DOOR_OPEN_TIME, stay_time = DOOR_STAY_TIME;
};

// The numbers are read as doubles, checked, and then narrowed to the fields' smaller types.
bool read_door_tile(const Properties& props, const std::vector<TileImage>& tiles, DoorTile& out,
                    std::string& error) {
    std::string axis;
    double open_time = 0, stay_time = 0, jamb = 0;
    if (!string_property(props, "axis", "", axis, error) ||
        !number_property(props, "open_time", DOOR_OPEN_TIME, open_time, error) ||
        !number_property(props, "stay_time", DOOR_STAY_TIME, stay_time, error) ||
        !number_property(props, "jamb", 0.0, jamb, error) ||
        !string_property(props, "lock", "", out.lock, error))
        return false;
    // A lock that is not empty can only have come from the property, so at() finds it here.
    if (!out.lock.empty() && !check_key_name(out.lock, props.at("lock").where, error)) return false;
    if (!axis.empty() && axis != "x" && axis != "y")
        return level_fault(error, props.at("axis").where, "property 'axis' must be \"x\" or \"y\"");
    // An empty axis counts as none given, and the door's neighbours then decide.
    out.axis_given = !axis.empty();
    out.axis = axis == "y" ? DoorAxis::Y : DoorAxis::X;
    // Negated so that NaN is refused. The default must pass as well, since at() would throw for a
    // property the tile does not have.
    if (!(open_time > 0.0 && open_time <= 3600.0))
        return level_fault(error, props.at("open_time").where,
                           "property 'open_time' must be above 0 seconds");
    if (!(stay_time >= 0.0 && stay_time <= 3600.0))
        return level_fault(error, props.at("stay_time").where,
                           "property 'stay_time' must be 0 seconds or more");
    out.open_time = static_cast<float>(open_time);
    out.stay_time = static_cast<float>(stay_time);
    // Without the property, jamb stays 0 and skips this test; a 0 written in the map does not skip
    // it.
    if (props.count("jamb") && (jamb != std::floor(jamb) || !names_tile(tiles, static_cast<int64_t>(jamb))))
        return level_fault(error, props.at("jamb").where, "property 'jamb' must be the global ID of a tile");
    out.jamb = static_cast<int16_t>(jamb);
    return true;
}

// Every tile's flags, and the door tiles' properties by global ID.
bool read_tile_traits(const TiledMap& map, const std::vector<TileImage>& tiles, Mechanisms& mech,
                      std::map<int64_t, DoorTile>& doors, std::string& error) {
    for (const Tileset& ts : map.tilesets) {
        for (const auto& [id, props] : ts.tile_properties) {
            // Tile IDs are local to their tileset: ID 3 in a tileset whose firstgid is 17 is
            // global tile 20, the number the cells hold.
            const int64_t gid = ts.firstgid + id;
            bool door = false, secret = false, exit = false;
            if (!bool_property(props, "door", false, door, error) ||
                !bool_property(props, "secret", false, secret, error) ||
                !bool_property(props, "exit", false, exit, error))
                return false;
            if (!door && !secret && !exit) continue;
            if (gid > MAX_TILES) continue;  // the tile table has refused it already
            // The bools add up as integers, so a tile that is both door and secret gives 2.
            if (door + secret + exit > 1)
                return level_fault(
                    error, ts.where,
                    "tile " + std::to_string(id) + " is more than one of door, secret and exit");
            // The table is indexed by the global ID itself: tile 20 needs 21 entries. Entries
            // added on the way are zero, meaning no flags.
            if (mech.tile_flags.size() <= static_cast<size_t>(gid))
                mech.tile_flags.resize(static_cast<size_t>(gid) + 1);
            mech.tile_flags[static_cast<size_t>(gid)] = door ? TILE_DOOR : secret ? TILE_SECRET : TILE_EXIT;
            // doors[gid] creates the entry before it is filled, so each tile flagged as a door has
            // one; place_cells relies on that when it calls at().
            if (door && !read_door_tile(props, tiles, doors[gid], error)) return false;
        }
    }
    return true;
}

// A cell that stops a body: outside the map, or a wall that is no door.
bool solid(const LevelData& level, const Mechanisms& mech, int64_t x, int64_t y) {
    // Tested before the cell is indexed, because place_door asks about neighbours such as x = -1
    // for a door on the map's edge.
    if (x < 0 || y < 0 || x >= level.width || y >= level.height) return true;
    const MapCell v = (*level.cells)[static_cast<size_t>(y * level.width + x)];
    // A neighbouring door counts as open, so two doors side by side do not act as walls for each
    // other. A secret wall still counts as solid.
    return v > 0 && !(mech.flags(v) & TILE_DOOR);
}

// The door's way through, from its property or its neighbours, and the wall
// it slides into.
bool place_door(const LevelData& level, const DoorTile& t, Door& d, const Where& where, std::string& error) {
    // Reads the tile flags through level.mech, so read_tile_traits must have filled them first.
    const Mechanisms& m = level.mech;
    const bool walls_y = solid(level, m, d.x, d.y - 1) && solid(level, m, d.x, d.y + 1);
    const bool walls_x = solid(level, m, d.x - 1, d.y) && solid(level, m, d.x + 1, d.y);
    // Not the opposite of walls_x: with a wall on one side and an open cell on the other, both are
    // false and the neighbours do not settle the axis.
    const bool open_x = !solid(level, m, d.x - 1, d.y) && !solid(level, m, d.x + 1, d.y);
    const bool open_y = !solid(level, m, d.x, d.y - 1) && !solid(level, m, d.x, d.y + 1);
    // A given axis is taken without a look at the neighbours, which allows a door where they would
    // be ambiguous.
    if (t.axis_given) {
        d.axis = t.axis;
    } else if (walls_y && open_x) {
        // Walls above and below with open cells left and right: the way through runs along x.
        d.axis = DoorAxis::X;
    } else if (walls_x && open_y) {
        d.axis = DoorAxis::Y;
    } else {
        return level_fault(error, where,
                           "the door in cell (" + std::to_string(d.x) + ", " + std::to_string(d.y) +
                               ") has no clear way through: give it walls on two opposite sides and open "
                               "cells on the others, or the property 'axis'");
    }
    // It slides into the wall across its way through, the lower one first.
    const bool low_wall = d.axis == DoorAxis::X ? solid(level, m, d.x, d.y - 1)
                                                : solid(level, m, d.x - 1, d.y);
    const bool high_wall = d.axis == DoorAxis::X ? solid(level, m, d.x, d.y + 1)
                                                 : solid(level, m, d.x + 1, d.y);
    // The sign is the direction along the other axis. It is 1 only when the higher side alone is a
    // wall; with walls on both sides or on neither, the door goes to the lower side.
    d.slide = static_cast<int8_t>(!low_wall && high_wall ? 1 : -1);
    d.jamb = t.jamb;
    d.open_time = t.open_time;
    d.stay_time = t.stay_time;
    return true;
}

// The doors and secret walls in the cells, in cell order.
bool place_cells(LevelData& level, const std::map<int64_t, DoorTile>& door_tiles,
                 std::vector<std::string>& locks, const Where& where, std::string& error) {
    // Needs the flags from read_tile_traits and a width above 0, by which the cell index is
    // divided.
    Mechanisms& m = level.mech;
    const std::vector<MapCell>& cells = *level.cells;
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint8_t f = m.flags(cells[i]);
        // Cells are stored row by row: in a map 10 wide, cell 23 is x = 3, y = 2.
        const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(level.width));
        const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(level.width));
        if (f & TILE_DOOR) {
            Door d;
            d.x = x;
            d.y = y;
            d.tile = cells[i];
            const DoorTile& t = door_tiles.at(cells[i]);
            if (!place_door(level, t, d, where, error)) return false;
            // One entry per door, empty or not, so that locks[i] belongs to doors[i] when
            // name_keys pairs them.
            locks.push_back(t.lock);
            m.doors.push_back(d);
        } else if (f & TILE_SECRET) {
            SecretWall s;
            s.x = x;
            s.y = y;
            s.tile = cells[i];
            m.secrets.push_back(s);
        }
    }
    return true;
}

// Every key and lock name once, sorted; each key entity and each locked door
// by its name's place.
bool name_keys(LevelData& level, const std::vector<std::string>& locks, const Where& where,
               std::string& error) {
    // Key objects named "red", "blue" and "red" with a lock "gold" give the sorted names blue,
    // gold, red. The third key's place changes from 2 in reading order to 2 in the sorted list,
    // the second's from 1 to 0, and the gold door's lock becomes 1.
    Mechanisms& m = level.mech;
    std::vector<std::string> key_of_entity = m.key_names;  // as the key objects named them
    std::vector<std::string> names = key_of_entity;
    for (const std::string& l : locks)
        if (!l.empty()) names.push_back(l);
    // unique drops only neighbouring duplicates, so the sort has to come first; index also needs
    // the sorted order for its binary search.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Counted after duplicates are gone, so many keys of one name use up a single place.
    if (names.size() > MOST_KEY_NAMES)
        return level_fault(error, where, "the level names more than 32 keys and locks");
    // lower_bound lands on the name itself, because every name looked up was put into names above.
    const auto index = [&](const std::string& n) {
        return static_cast<int32_t>(std::lower_bound(names.begin(), names.end(), n) - names.begin());
    };
    // e.key changes here from a place in reading order to one in the sorted names, so this must
    // run exactly once per level.
    for (Entity& e : level.entities)
        if (e.type == EntityType::KEY) e.key = index(key_of_entity[static_cast<size_t>(e.key)]);
    for (size_t i = 0; i < m.doors.size(); ++i) m.doors[i].lock = locks[i].empty() ? -1 : index(locks[i]);
    // Moved last, since index reads names by reference until the doors are done.
    m.key_names = std::move(names);
    return true;
}

}  // namespace

// As with read_fight_object, taken says whether the type belongs here, and the result says whether
// there was a fault.
bool read_mechanism_object(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                           LevelData& out, bool& taken, std::string& error) {
    taken = o.type == "key" || o.type == "exit";
    if (o.type == "key") {
        std::string name;
        if (!string_property(o.properties, "key", "", name, error)) return false;
        if (name.empty())
            return level_fault(error, o.where, "a key needs the string property 'key' (its name)");
        if (!check_key_name(name, o.properties.at("key").where, error)) return false;
        Entity e;
        if (!read_entity(o, map, tiles, EntityType::KEY, e, error)) return false;
        // Its name's place among the names read so far; the names are
        // sorted once every object is read.
        e.key = static_cast<int32_t>(out.mech.key_names.size());
        // Added even when the name repeats, so that e.key stays the right place; name_keys merges
        // the duplicates later.
        out.mech.key_names.push_back(name);
        out.entities.push_back(e);
        return true;
    }
    if (o.type == "exit") {
        // The comparisons refuse NaN, and isfinite refuses an infinite size, which would pass
        // them.
        if (!(o.w > 0 && o.h > 0 && std::isfinite(o.w) && std::isfinite(o.h)))
            return level_fault(error, o.where, "an exit needs a width and a height above 0");
        const double tw = static_cast<double>(map.tile_width), th = static_cast<double>(map.tile_height);
        // A tile object stands on its bottom-left corner, a rectangle hangs from its top-left one.
        const double top = o.gid != 0 ? o.y - o.h : o.y;
        // Pixels become cells: with 32-pixel tiles, a rectangle at (96, 64) of 64 x 32 becomes x
        // 3, y 2, width 2, height 1. A tile object with the same numbers has its top at 64 - 32,
        // so its y is 1.
        out.mech.exits.push_back(Rect{static_cast<float>(o.x / tw), static_cast<float>(top / th),
                                      static_cast<float>(o.w / tw), static_cast<float>(o.h / th)});
    }
    return true;
}

// Run after the objects and cells are read. The order of the three steps is fixed: the flags let
// place_cells find the doors, and the doors and their locks are what name_keys joins to the key
// names.
bool read_mechanisms(const TiledMap& map, LevelData& out, std::string& error) {
    std::map<int64_t, DoorTile> door_tiles;
    std::vector<std::string> locks;
    if (!read_tile_traits(map, out.tiles, out.mech, door_tiles, error) ||
        !place_cells(out, door_tiles, locks, map.where, error) || !name_keys(out, locks, map.where, error))
        return false;
    // Adds to the count instead of setting it, because read_supply may already have counted health
    // and ammunition.
    for (const Entity& e : out.entities)
        if (e.type == EntityType::KEY || e.type == EntityType::PICKUP) ++out.mech.items_total;
    return true;
}

bool read_episode_properties(const TiledMap& map, LevelData& out, std::string& error) {
    // The level's name where the map gives none: a map at maps/cellar.tmj is called "cellar".
    const std::string file = std::filesystem::path(map.path).stem().string();
    std::string next;
    if (!string_property(map.properties, "name", file, out.name, error) ||
        !number_property(map.properties, "par", 0.0, out.par, error) ||
        !string_property(map.properties, "next", "", next, error))
        return false;
    // Negated so that NaN is refused. The default of 0 passes, so at() is reached only for a
    // property the map has.
    if (!(out.par >= 0.0))
        return level_fault(error, map.properties.at("par").where, "property 'par' must be 0 or more");
    // The next map's path is resolved against this map's own path; with no 'next' it stays empty
    // rather than being resolved.
    out.next = next.empty() ? "" : resolve_path(map.path, next);
    return true;
}

}  // namespace rc
