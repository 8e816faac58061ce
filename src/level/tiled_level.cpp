// From a map's shape to the level: the walls layer, the tile table, the
// player and the entities, the map's properties.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "level/layer_data.hpp"
#include "level/map_properties.hpp"
#include "level/tiled_map.hpp"
#include "math/trig.hpp"
#include "model/events.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

constexpr float DEFAULT_DIR = 3.14159265358979323846f;  // facing (-1, 0), as the built-in level
constexpr double PLANE_LENGTH = 0.66;

bool fail(std::string& error, const Where& where, const std::string& what) {
    return level_fault(error, where, what);
}

// The table of every tile in global-ID order; IDs between tilesets name no tile.
bool tile_table(const TiledMap& map, std::vector<TileImage>& out, std::string& error) {
    // Slot gid - 1 holds global ID gid: with firstgid 5, local tile 2 is ID 7 in slot 6. Slots
    // that no tileset fills keep an empty path, which names_tile takes as no tile.
    out.clear();
    for (const Tileset& ts : map.tilesets) {
        if (ts.firstgid < 1 || ts.firstgid > MAX_TILES)
            return fail(error, ts.where, "firstgid must be 1 to " + std::to_string(MAX_TILES));
        for (const auto& [id, image] : ts.tiles) {
            const int64_t gid = ts.firstgid + id;
            if (id < 0 || gid > MAX_TILES)
                return fail(error, image.where,
                            "the tilesets hold more than " + std::to_string(MAX_TILES) + " tiles");
            // Only ever grows the table, because a later tileset may have lower IDs than an
            // earlier one.
            if (static_cast<int64_t>(out.size()) < gid) out.resize(static_cast<size_t>(gid));
            // A path already in the slot means that two tilesets claim the same ID.
            if (!out[static_cast<size_t>(gid - 1)].path.empty())
                return fail(error, image.where,
                            "global tile ID " + std::to_string(gid) + " is in two tilesets");
            out[static_cast<size_t>(gid - 1)] = image;
        }
    }
    return true;
}

bool read_walls(const TiledMap& map, const std::vector<TileImage>& tiles, LevelData& out,
                std::string& error) {
    const MapLayer* layer = walls_layer(map);
    // Filled with 0, which stands for an open cell, so the loop below writes only the walls.
    std::vector<MapCell> cells(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    if (!layer) {  // no walls at all
        out.cells = std::make_shared<const std::vector<MapCell>>(std::move(cells));
        return true;
    }
    if (layer->width != map.width || layer->height != map.height)
        return fail(error, layer->where,
                    "the layer is " + std::to_string(layer->width) + " x " + std::to_string(layer->height) +
                        ", the map " + std::to_string(map.width) + " x " + std::to_string(map.height));
    // The loop indexes cells by position in gids, so the two must be equally long. This also stops
    // a layer whose data was never decoded, as its gids are empty.
    if (layer->gids.size() != cells.size())
        return fail(error, layer->where, "the layer's data is not its size");
    for (size_t i = 0; i < layer->gids.size(); ++i) {
        const int64_t gid = tile_of(layer->gids[i]);
        if (gid == 0) continue;
        if (!names_tile(tiles, gid))
            return fail(error, layer->places.of(i),
                        cell_name(i, out.width) + " holds global tile ID " + std::to_string(gid) +
                            ", which no tileset has");
        // names_tile has already held gid within the table, so it is at most MAX_TILES when
        // narrowed.
        cells[i] = static_cast<MapCell>(gid);
    }
    // The grid is moved behind a pointer to const: copies of the level share one grid, and none
    // can change it through that pointer.
    out.cells = std::make_shared<const std::vector<MapCell>>(std::move(cells));
    return true;
}

bool read_player(const MapObject& o, const TiledMap& map, Player& player, std::string& error) {
    double dir = DEFAULT_DIR;
    if (!number_property(o.properties, "dir", DEFAULT_DIR, dir, error)) return false;
    player = Player{};
    // Pixels become cells: x = 160 with tiles 32 wide gives 5.0. The object's own point is used as
    // it stands, and its width and height play no part.
    player.pos = {o.x / static_cast<double>(map.tile_width), o.y / static_cast<double>(map.tile_height)};
    player.body = new_body(HITBOX_SIZE, HITBOX_SIZE);
    player.dir = static_cast<float>(dir);
    // Perpendicular to the facing, on its right on screen: (0, 0.66) for the
    // default facing, exactly as the built-in level has it.
    if (o.properties.count("dir") == 0) {
        // Set exactly, because the sine of the float nearest pi is not quite 0 and the formula
        // below would give a slightly tilted plane. A map that spells out the default angle does
        // take the formula.
        player.camera_plane = {0.0, PLANE_LENGTH};
    } else {
        // Starts from the stored float, not the parsed double, so the plane matches the direction
        // the player really has. For dir 0 the result is (0, -0.66).
        const double d = static_cast<double>(player.dir);
        player.camera_plane = {cr_sin(d) * PLANE_LENGTH, -cr_cos(d) * PLANE_LENGTH};
    }
    player.dir_vel = 0.0f;
    player.gun = Weapon::NONE;
    return true;
}

bool entity_type(const std::string& type, EntityType& out) {
    if (type == "pickup")
        out = EntityType::PICKUP;
    else if (type == "decoration")
        out = EntityType::INDESTRUCTIBLE_DECORATION;
    else if (type == "follower")
        out = EntityType::FOLLOWER;
    else
        return false;
    return true;
}

// Goes through the object layers in order and stops at the first fault. A player is handled here;
// any other object is offered to the mechanism reader, then the fight reader, and becomes a plain
// entity only if neither takes it.
bool read_objects(const TiledMap& map, const std::vector<TileImage>& tiles, LevelData& out,
                  std::string& error) {
    const MapObject* player = nullptr;
    out.entities.clear();
    for (const MapLayer& l : map.layers) {
        if (l.tiles) continue;
        for (const MapObject& o : l.objects) {
            // isfinite is needed beside the limit, because a NaN compares false with 1e9 and would
            // slip through.
            if (!std::isfinite(o.x) || !std::isfinite(o.y) || std::fabs(o.x) > 1e9 || std::fabs(o.y) > 1e9)
                return fail(error, o.where, "the object's position is not a usable number");
            // Remembers the first player, both to name its place if a second turns up and to show
            // after the loop that there was one.
            if (o.type == "player") {
                if (player)
                    return fail(error, o.where, "a second player (the first is at " + player->where + ")");
                player = &o;
                if (!read_player(o, map, out.player, error)) return false;
                continue;
            }
            bool taken = false;
            if (!read_mechanism_object(o, map, tiles, out, taken, error)) return false;
            // A reader's return value reports only faults; taken says whether the object was its
            // own.
            if (taken) continue;
            if (!read_fight_object(o, map, tiles, out, taken, error)) return false;
            if (taken) continue;
            EntityType type;
            if (!entity_type(o.type, type))
                return fail(error, o.where,
                            "unknown object type '" + o.type +
                                "' (player, pickup, decoration, follower, key, exit, enemy, health or ammo)");
            Entity e;
            if (!read_entity(o, map, tiles, type, e, error)) return false;
            out.entities.push_back(e);
        }
    }
    if (!player) return fail(error, map.where, "the map has no object of type player");
    return true;
}

// A property naming a file (Tiled's file type, or a string), relative to the map.
bool file_property(const std::string& key, const Property& p, const std::string& name, NamedFile& out,
                   std::string& error) {
    if (p.type != "file" && p.type != "string")
        return fail(error, p.where, "property '" + key + "' must be a file, not " + p.type);
    if (p.value.empty()) return fail(error, p.where, "property '" + key + "' names no file");
    // The path is stored as the map spells it, not yet resolved, with the property's place for
    // later faults.
    out = NamedFile{name, p.value, p.where};
    return true;
}

// sound_NAME, NAME an event's, and music.
bool read_sound_properties(const TiledMap& map, LevelData& out, std::string& error) {
    constexpr std::string_view PREFIX = "sound_";
    for (const auto& [key, p] : map.properties) {
        if (key == "music") {
            if (!file_property(key, p, "music", out.music, error)) return false;
            continue;
        }
        // compare clamps its length to the key's, so a key shorter than the prefix, such as "fog",
        // simply differs. "sound_door" leaves "door", which must be an event's name.
        if (key.compare(0, PREFIX.size(), PREFIX) != 0) continue;
        const std::string name = key.substr(PREFIX.size());
        if (!event_kind(name))
            return fail(error, p.where, "property '" + key + "': the game has no sound named '" + name + "'");
        NamedFile f;
        if (!file_property(key, p, name, f, error)) return false;
        out.sounds.push_back(std::move(f));
    }
    return true;
}

bool read_map_properties(const TiledMap& map, const std::vector<TileImage>& tiles, LevelData& out,
                         std::string& error) {
    if (!read_sound_properties(map, out, error)) return false;
    if (!number_property(map.properties, "fog", 30.0, out.fog, error)) return false;
    // The default of 30 passes, so a failure means the property is present and at() finds it.
    if (!(out.fog > 0))
        return fail(error, map.properties.at("fog").where, "the fog distance must be above 0");
    double floor = 0;
    if (!number_property(map.properties, "floor", 0.0, floor, error)) return false;
    out.floor = static_cast<int64_t>(floor);
    // An absent floor stays 0 and is not looked up. A present one must be whole and name a tile:
    // 2.5 is cut to 2 and no longer matches, and 0 is refused because global IDs start at 1.
    if (map.properties.count("floor") &&
        (floor != static_cast<double>(out.floor) || !names_tile(tiles, out.floor)))
        return fail(error, map.properties.at("floor").where,
                    "property 'floor' must be the global ID of a tile");
    return true;
}

}  // namespace

bool level_fault(std::string& error, const Where& where, const std::string& what) {
    error = where + ": " + what;
    return false;
}

// Refuses three cases: 0 or less, an ID past the end of the table, and a gap between tilesets,
// whose slot has no path. The bounds come first, so the slot is read only if it exists.
bool names_tile(const std::vector<TileImage>& tiles, int64_t gid) {
    return gid >= 1 && gid <= static_cast<int64_t>(tiles.size()) &&
           !tiles[static_cast<size_t>(gid - 1)].path.empty();
}

bool read_entity(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                 EntityType type, Entity& out, std::string& error) {
    const int64_t gid = tile_of(o.gid);
    // Picks the article for the faults below: "an enemy", but "a pickup".
    const std::string a = std::string(o.type.find_first_of("aeiou") == 0 ? "an " : "a ") + o.type;
    if (o.gid == 0) return fail(error, o.where, a + " must be a tile object (its sprite is its tile)");
    if (!names_tile(tiles, gid))
        return fail(error, o.where,
                    "the object's global tile ID " + std::to_string(gid) + " is in no tileset");
    // Written as a negated condition so that a NaN size, which fails every comparison, is refused
    // too.
    if (!(o.w > 0 && o.h > 0 && std::isfinite(o.w) && std::isfinite(o.h)))
        return fail(error, o.where, a + " needs a width and a height above 0");
    double z = 0, uv_x = 1, uv_y = 1;
    if (!number_property(o.properties, "z", 0.0, z, error) ||
        !number_property(o.properties, "uv_x", 1.0, uv_x, error) ||
        !number_property(o.properties, "uv_y", 1.0, uv_y, error))
        return false;
    // Divisors from pixels to cells. With 32-pixel tiles, a 32 x 32 object at (64, 96) has its
    // centre at (2.5, 2.5): half the width is added, but half the height is subtracted.
    const double tw = static_cast<double>(map.tile_width), th = static_cast<double>(map.tile_height);
    // Tile objects stand on their bottom-left corner.
    const Vec2 centre{(o.x + o.w / 2.0) / tw, (o.y - o.h / 2.0) / th};
    // The sprite is a zero-based index into the tile table, so global ID 1 becomes 0.
    out = Entity{new_sprite(static_cast<uint64_t>(gid - 1), z, {uv_x, uv_y}), centre, type,
                 new_body(o.w / tw, o.h / th), false};
    return true;
}

Where CellPlaces::of(size_t cell) const {
    if (items) return data + "/" + std::to_string(cell);
    if (first_line < 1) return data;
    const auto line_breaks = std::upper_bound(breaks.begin(), breaks.end(), cell) - breaks.begin();
    return file + ":" + std::to_string(first_line + line_breaks);
}

std::string cell_name(size_t cell, int64_t width) {
    // A width below 1 is taken as 1 so that the division cannot be by zero. With width 4, cell 9
    // is named (1, 2): column first, both counted from 0.
    const size_t w = static_cast<size_t>(std::max<int64_t>(width, 1));
    return "cell (" + std::to_string(cell % w) + ", " + std::to_string(cell / w) + ")";
}

// Prefers the first tile layer named "walls", then the first tile layer of any name. Decoding and
// read_walls both ask here, so the layer that was decoded is the one that is read.
const MapLayer* walls_layer(const TiledMap& map) {
    for (const MapLayer& l : map.layers)
        if (l.tiles && l.name == "walls") return &l;
    for (const MapLayer& l : map.layers)
        if (l.tiles) return &l;
    return nullptr;
}

bool decode_walls_layer(TiledMap& map, std::string& error) {
    const MapLayer* found = walls_layer(map);
    bool ok = true;
    if (found && found->decode) {
        // walls_layer gives a pointer to const, so its offset in the vector is used to reach the
        // same layer for writing.
        MapLayer& walls = map.layers[static_cast<size_t>(found - map.layers.data())];
        ok = walls.decode(walls, error);
    }
    // Cleared even if decoding failed, because a decoder may refer to a document that ends with
    // the reader. The other tile layers keep empty gids.
    for (MapLayer& l : map.layers) l.decode = nullptr;
    return ok;
}

std::string resolve_path(const std::string& from, const std::string& path) {
    const std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    // Relative to the folder of from, with dots folded: "../tiles/x.png" named in
    // "maps/a/level.tmj" gives "maps/tiles/x.png".
    return (std::filesystem::path(from).parent_path() / p).lexically_normal().string();
}

bool cut_sheet(const TileImage& image, const SheetLayout& l, Tileset& out, std::string& why) {
    if (l.tile_w < 1 || l.tile_h < 1 || l.margin < 0 || l.spacing < 0) {
        why = "a tileset needs a tile size above 0 and no negative margin or spacing";
        return false;
    }
    if (l.image_w < 1 || l.image_h < 1) {
        why = "the image's width and height must be given";
        return false;
    }
    // An image's sides are at most MAX_IMAGE_SIDE, so nothing larger can
    // describe it, and every tile's corner then stays well within 32 bits.
    if (std::max({l.tile_w, l.tile_h, l.margin, l.spacing, l.image_w, l.image_h}) > MAX_IMAGE_SIDE) {
        why = "the tile size, margin, spacing and image size must each be at most " +
              std::to_string(MAX_IMAGE_SIDE) + " pixels";
        return false;
    }
    // The margin counts on both sides. No spacing follows the last tile, so one is added before
    // dividing: 68 pixels with margin 1, spacing 2 and tiles of 32 give 68 / 34 = 2 columns, where
    // 66 / 34 would give 1. A margin too wide for the image makes this negative, hence the floor
    // of 0.
    const int64_t fit_columns = std::max<int64_t>(
        0, (l.image_w - 2 * l.margin + l.spacing) / (l.tile_w + l.spacing));
    const int64_t fit_rows = std::max<int64_t>(
        0, (l.image_h - 2 * l.margin + l.spacing) / (l.tile_h + l.spacing));
    const int64_t columns = l.columns < 0 ? fit_columns : l.columns;
    const int64_t count = l.count < 0 ? fit_columns * fit_rows : l.count;
    // Fewer columns than fit are accepted, more are not. An image too small for one tile ends here
    // as well, with 0 columns. The count is bounded before the loop creates an entry for each
    // tile.
    if (columns < 1 || columns > fit_columns || count > columns * fit_rows || count > MAX_TILES) {
        why = "the tile count and columns do not fit the image";
        return false;
    }
    for (int64_t i = 0; i < count; ++i) {
        TileImage t = image;
        t.cut = true;
        // Tiles run row by row: with 4 columns, margin 1, spacing 2 and tiles of 32, tile 5 is in
        // column 1 of row 1, at (35, 35).
        t.x = static_cast<int32_t>(l.margin + (i % columns) * (l.tile_w + l.spacing));
        t.y = static_cast<int32_t>(l.margin + (i / columns) * (l.tile_h + l.spacing));
        t.w = static_cast<int32_t>(l.tile_w);
        t.h = static_cast<int32_t>(l.tile_h);
        out.tiles[i] = t;
    }
    return true;
}

bool read_external_tileset(const std::string& source, const Where& named_at, const std::string& map_name,
                           const ReadFile& read, Tileset& out, std::string& error) {
    const std::string path = resolve_path(map_name, source);
    std::string text, why;
    if (!read(path, text, why)) return fail(error, named_at, "tileset \"" + shown(source) + "\": " + why);
    const std::string ext = std::filesystem::path(path).extension().string();
    // firstgid comes from the map's reference, not from the tileset's file, so it is kept aside
    // and put back in case the reader overwrites it.
    const int64_t firstgid = out.firstgid;
    // The extension picks the reader and is compared case-sensitively; anything but .tsj and .json
    // goes to the XML one. path is passed as the name, so the tileset's images resolve against its
    // own folder.
    if (!(ext == ".tsj" || ext == ".json" ? read_tsj(text, path, out, error)
                                          : read_tsx(text, path, out, error)))
        return false;
    out.firstgid = firstgid;
    return true;
}

bool level_of_map(const TiledMap& map, LevelData& out, std::string& error) {
    if (map.width < 1 || map.height < 1 || map.width > MAX_LEVEL_SIDE || map.height > MAX_LEVEL_SIDE)
        return fail(error, map.where,
                    "the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                        " cells; a level is 1 x 1 to " + std::to_string(MAX_LEVEL_SIDE) + " x " +
                        std::to_string(MAX_LEVEL_SIDE));
    // Positions and sizes are divided by these when objects are read.
    if (map.tile_width < 1 || map.tile_height < 1)
        return fail(error, map.where, "the tile size must be above 0");
    out = LevelData{};
    out.width = static_cast<int32_t>(map.width);
    out.height = static_cast<int32_t>(map.height);
    // The order matters: the tile table comes first because walls, objects and the floor look
    // their IDs up in it. The first fault ends the chain. The comma expression trims the table's
    // spare capacity and makes the chain end in true.
    return tile_table(map, out.tiles, error) && read_walls(map, out.tiles, out, error) &&
           read_objects(map, out.tiles, out, error) && read_mechanisms(map, out, error) &&
           read_map_properties(map, out.tiles, out, error) && read_episode_properties(map, out, error) &&
           read_fight_properties(map, out, error) && (static_cast<void>(out.tiles.shrink_to_fit()), true);
}

}  // namespace rc
