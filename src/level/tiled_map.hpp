// A map as the Tiled editor saves it, read from either of its forms (TMX and
// JSON) into one shape, and the level that shape gives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// The largest level, in cells a side, and the most tiles a level's tilesets may hold.
inline constexpr int32_t MAX_LEVEL_SIDE = 4096;
inline constexpr int64_t MAX_TILES = 32767;  // a wall's value is a 16-bit cell
inline constexpr int MAX_GROUP_DEPTH = 64;   // layer groups within groups
// The largest side of a level's image, in pixels.
inline constexpr int64_t MAX_IMAGE_SIDE = 16384;

// Where a value stands: "FILE:LINE", or "FILE:/json/path" where a form has no lines.
using Where = std::string;

struct Property {
    std::string type;  // "string", "int", "float", "bool", ...
    std::string value;
    Where where;
};
using Properties = std::map<std::string, Property>;

// One tile's image: a whole file, or a rectangle cut from one.
struct TileImage {
    std::string path;  // resolved against the file that names it; empty: no image
    bool cut = false;
    int32_t x = 0, y = 0, w = 0, h = 0;
    Where where;
};

struct Tileset {
    int64_t firstgid = 0;
    std::map<int64_t, TileImage> tiles;             // by local tile ID
    std::map<int64_t, Properties> tile_properties;  // by local tile ID, for the tiles that have any
    Where where;
};

struct MapObject {
    std::string type;  // "type" (Tiled 1.8) or "class" (later)
    double x = 0, y = 0, w = 0, h = 0;
    uint32_t gid = 0;  // 0: not a tile object
    Properties properties;
    Where where;
};

// Where a tile layer's cells stand in its file, for messages: the data's
// own place and, where the form has lines, the line of each cell.
struct CellPlaces {
    Where data;
    std::string file;              // with first_line above 0, the data's lines:
    int64_t first_line = 0;        // the line the data starts on, and
    std::vector<uint32_t> breaks;  // at each line break in it, the index of the cell after it
    bool items = false;            // a JSON list: a cell stands at data + "/" + its index

    Where of(size_t cell) const;
};

// "cell (x, y)" of a layer width cells wide.
std::string cell_name(size_t cell, int64_t width);

struct MapLayer;
// Decodes a tile layer's data into its gids; false with error "WHERE: why".
using DecodeLayer = std::function<bool(MapLayer& layer, std::string& error)>;

struct MapLayer {
    bool tiles = false;  // a tile layer, else an object layer
    std::string name;
    int64_t width = 0, height = 0;
    std::vector<uint32_t> gids;  // only the walls layer's are decoded
    CellPlaces places;
    DecodeLayer decode;  // set by the reader while its document lives
    std::vector<MapObject> objects;
    Where where;
};

struct TiledMap {
    std::string path;  // the map's own file, as named
    int64_t width = 0, height = 0, tile_width = 0, tile_height = 0;
    std::vector<Tileset> tilesets;
    std::vector<MapLayer> layers;
    Properties properties;
    Where where;
};

// Reads a file a map names (a tileset); false with why: what is wrong with
// the file ("cannot open: REASON", ...), without its name.
using ReadFile = std::function<bool(const std::string& path, std::string& text, std::string& why)>;

// The two forms. name is the map's path, for messages and for resolving the
// paths the map names. On a fault, error is one line "WHERE: what is wrong".
bool read_tmx(const std::string& text, const std::string& name, const ReadFile& read, TiledMap& out,
              std::string& error);
bool read_tmj(const std::string& text, const std::string& name, const ReadFile& read, TiledMap& out,
              std::string& error);

// A tileset file in either form (.tsx, or .tsj and .json): its tiles into out,
// whose firstgid the map gives.
bool read_tsx(const std::string& text, const std::string& name, Tileset& out, std::string& error);
bool read_tsj(const std::string& text, const std::string& name, Tileset& out, std::string& error);
// The tileset file `source` that the map `map_name` names at named_at; a
// file that cannot be read is named with the map's line that names it.
bool read_external_tileset(const std::string& source, const Where& named_at, const std::string& map_name,
                           const ReadFile& read, Tileset& out, std::string& error);

// One image cut into tiles, as a tileset describes it; columns and count
// are -1 where the tileset leaves them out.
struct SheetLayout {
    int64_t tile_w = 0, tile_h = 0, margin = 0, spacing = 0, image_w = 0, image_h = 0;
    int64_t columns = -1, count = -1;
};
// The tiles of the sheet into out; false with why.
bool cut_sheet(const TileImage& image, const SheetLayout& layout, Tileset& out, std::string& why);

// A file a map property names: a sound (sound_NAME) or the music.
struct NamedFile {
    std::string name;  // the event's name; "music" for the music
    std::string path;  // as the map names it, from the map's folder
    Where where;
};

// What a map file gives the game.
struct LevelData {
    int32_t width = 0, height = 0;
    SharedCells cells;             // width x height, once read
    std::vector<TileImage> tiles;  // global tile ID g is tiles[g - 1]
    Player player{};
    EntityList entities;
    int64_t floor = 0;              // the floor and ceiling tile's global ID; 0: the fallback image
    double fog = 30.0;              // cells
    std::vector<NamedFile> sounds;  // in the order of their names
    NamedFile music;                // path empty: none
    // Doors, secret walls, switches, keys and exits, each as the level
    // starts (its counts at zero).
    Mechanisms mech;
    Fight fight;       // enemies, health and rounds, as the level starts
    std::string name;  // the map's `name`, else its file's name without its folder and extension
    double par = 0.0;  // seconds; 0: none given
    std::string next;  // the next level's map, resolved from this map's folder; empty: the last
};

// The tile layer that gives the walls: the first named "walls", else the
// first; null for none.
const MapLayer* walls_layer(const TiledMap& map);
// Decodes the walls layer's data alone: every other layer is skipped, so an
// unused layer costs neither its inflating nor its memory. Each reader calls
// it while its document lives, and it drops every layer's decode.
bool decode_walls_layer(TiledMap& map, std::string& error);

// The parts of a level beyond walls and things, each fault refused with one
// line: the tiles' door, secret and exit properties and the cells that hold
// them (after the walls), the key and exit objects (with the other objects),
// and the map's name, par time and next level.
bool read_mechanisms(const TiledMap& map, LevelData& out, std::string& error);
bool read_mechanism_object(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                           LevelData& out, bool& taken, std::string& error);
// Enemy, health and ammo objects (taken: the object was one), and the map's
// ammo and pistol_damage.
bool read_fight_object(const MapObject& o, const TiledMap& map, const std::vector<TileImage>& tiles,
                       LevelData& out, bool& taken, std::string& error);
bool read_fight_properties(const TiledMap& map, LevelData& out, std::string& error);
bool read_episode_properties(const TiledMap& map, LevelData& out, std::string& error);

// The level of a map, every fault refused with one line.
bool level_of_map(const TiledMap& map, LevelData& out, std::string& error);

// A path named inside `from`, resolved against from's folder.
std::string resolve_path(const std::string& from, const std::string& path);

}  // namespace rc
