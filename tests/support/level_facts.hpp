// What a level file says, read by the test on its own (not by the game's
// readers), and the checks that hold the real replay tool to it: a walk into
// a wall stops before it, the minimap draws the walls at their cells, the
// view's centre column shows the wall's texels at the distance the geometry
// gives, and each object's entity stands where the object says.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

struct MapObject {
    std::string type;
    int gid = 0;
    double x = 0, y = 0, w = 0, h = 0;  // pixels, as the file has them
};

struct MapFacts {
    std::string path;
    int width = 0, height = 0;         // cells
    int tile_w = 64, tile_h = 64;      // pixels a cell
    std::vector<int> cells;            // row-major global tile IDs
    std::map<int, std::string> tiles;  // global tile ID: its image's path
    std::set<int> door_tiles;          // the global IDs of the tiles that are doors
    std::vector<MapObject> objects;    // every object, the player included
    double fog = 30.0;

    int at(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
    bool wall(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height || at(x, y) > 0; }
    bool door(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && door_tiles.count(at(x, y)) != 0;
    }
};

// A TMX map with CSV layers, its first tile layer the walls, and its tilesets
// (embedded or in .tsx files) of one image a tile. Throws std::runtime_error
// on anything else.
MapFacts read_map_facts(const std::string& tmx_path);

// Runs `raycaster-replay --level run_map` from the folder `assets_dir` (which
// holds assets/missing.png) with scripts of its own, writing into work_dir,
// and returns what does not hold of facts (empty: all of them hold).
std::vector<std::string> check_level_facts(const MapFacts& facts, const std::string& run_map,
                                           const std::string& replay_tool, const std::string& assets_dir,
                                           const std::string& work_dir);

}  // namespace testsupport
