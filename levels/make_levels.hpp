// What make-levels' two parts share: textures painted texel by texel, and
// tilesets and maps written in the Tiled editor's TSX and TMX forms.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace make_levels {

constexpr int SIZE = 64;  // texels a side of every texture
constexpr int CELL = 64;  // the maps' pixels a cell

struct Rgba {
    int r, g, b, a = 255;
};
constexpr Rgba CLEAR{0, 0, 0, 0};

// A repeatable hash of integers to [0, 1).
double hash(int x, int y, int seed);
// Smooth value noise that wraps every `period` texels, so textures tile.
double noise(double x, double y, int period, int seed);
Rgba shade(Rgba c, double k);

// The walls the episode's own tiles are made to sit among.
Rgba bricks(int x, int y);
Rgba stone(int x, int y);

using Painter = std::function<Rgba(int x, int y)>;

struct Texture {
    const char* file;  // in the levels' textures folder
    Painter paint;
};

// One tile of an image-collection tileset: its image's path from the tileset
// and its <property> lines, if any.
struct Tile {
    std::string image;
    std::string properties;
};

struct Object {
    std::string type;
    double x, y;  // cells: the player's position, an entity's centre, a rectangle's top-left corner
    int gid = 0;  // 0: a point (the player) or a rectangle
    std::string properties;
    double w = 0, h = 0;  // a rectangle's size in cells; 0: not a rectangle
};

struct Map {
    int w, h;
    std::vector<int> cells;
    std::vector<Object> objects;
    std::string properties;
    std::string tilesets = " <tileset firstgid=\"1\" source=\"textures.tsx\"/>\n";

    int& at(int x, int y) { return cells[static_cast<size_t>(y * w + x)]; }
};

bool write_png(const std::filesystem::path& path, const Painter& paint);
bool write_text(const std::filesystem::path& path, const std::string& text);
std::string tileset_tsx(const std::string& name, const std::vector<Tile>& tiles);
std::string map_tmx(const Map& m);
std::string float_property(const char* name, double v);

// The episode: its textures in DIR/textures, its tileset and three maps in
// DIR/episode.
bool write_episode(const std::filesystem::path& dir);

}  // namespace make_levels
