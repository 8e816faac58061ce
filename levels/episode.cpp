// The episode: three levels that chain one to the next, with doors, locked
// doors and their keys, secret walls and exits, and the art they need (a
// sliding door, its frame, two locked doors, two keys, a switch, an exit sign,
// a stone wall with a faint crack). Its tileset follows the example levels'
// in each map, so that every global tile ID of textures.tsx keeps its meaning.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "make_levels.hpp"

namespace make_levels {
namespace {

constexpr Rgba GOLD{230, 180, 40};
constexpr Rgba SILVER{205, 210, 220};

bool in_box(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

// A sliding steel door: brushed plates between riveted ribs, dark edges, and
// a recessed grip near the edge that slides into the wall.
Rgba steel_door(int x, int y) {
    const double brushed = 0.9 + 0.12 * noise(x * 1.0, y / 8.0, 8, 20);
    if (x < 2 || x >= 62) return shade({40, 44, 50}, brushed);
    if (in_box(x, y, 52, 20, 56, 44)) return shade({26, 28, 32}, x == 52 ? 1.6 : 1.0);
    const int ribs[3][2] = {{0, 4}, {30, 34}, {60, 64}};
    for (const auto& r : ribs)
        if (y >= r[0] && y < r[1]) {
            const double cy = (r[0] + r[1] - 1) / 2.0;
            for (int rx = 8; rx < 60; rx += 12)
                if (std::hypot(x - rx, y - cy) < 1.6) return {210, 215, 225};
            return shade({88, 96, 108}, y == r[0] ? 1.25 : brushed);
        }
    return shade({122, 132, 146}, brushed);
}

// The steel door with a band and a lock plate of its key's colour.
Painter locked_door(Rgba key) {
    return [key](int x, int y) {
        const bool keyhole = std::hypot(x - 31.5, y - 42.5) < 2.2 || in_box(x, y, 31, 43, 33, 49);
        if (in_box(x, y, 25, 37, 39, 53))
            return keyhole ? Rgba{20, 20, 24} : shade(key, x == 25 ? 1.2 : 0.95);
        if (in_box(x, y, 2, 10, 62, 14)) return shade(key, 0.8 + 0.2 * noise(x / 2.0, y, 32, 21));
        return steel_door(x, y);
    };
}

// A door's frame: a dark steel channel between two bolted flanges, the track
// the door runs in down its middle.
Rgba door_jamb(int x, int y) {
    const double brushed = 0.9 + 0.1 * noise(x / 2.0, y / 6.0, 32, 22);
    const bool flange = x < 8 || x >= 56;
    if (flange) {
        const double bolt = std::hypot((x < 8 ? 3.5 : 59.5) - x, y % 16 - 7.5);
        if (bolt < 2) return {200, 204, 210};
        return shade({140, 146, 156}, x == 7 || x == 56 ? 0.6 : brushed);
    }
    if (in_box(x, y, 28, 0, 36, SIZE)) return shade({28, 30, 34}, x == 28 ? 1.5 : 1.0);
    return shade({72, 78, 88}, brushed);
}

// A key lying low in its square: a ring, a shaft, two teeth.
Painter key_sprite(Rgba c) {
    return [c](int x, int y) {
        const double bow = std::hypot(x - 20.5, y - 47.5);
        const bool ring = bow < 7.5 && bow >= 3.5;
        const bool shaft = in_box(x, y, 27, 46, 50, 50);
        const bool teeth = in_box(x, y, 40, 50, 43, 55) || in_box(x, y, 45, 50, 49, 56);
        if (!ring && !shaft && !teeth) return CLEAR;
        if (ring) return shade(c, bow > 6.5 ? 0.7 : 1.0 + 0.03 * (47.5 - y));
        return shade(c, y == 46 ? 1.2 : 0.9);
    };
}

// A brick wall with a steel plate and a lever up in its slot: the switch
// that ends a level.
Rgba switch_wall(int x, int y) {
    if (!in_box(x, y, 18, 10, 46, 54)) return bricks(x, y);
    if (x == 18 || x == 45 || y == 10 || y == 53) return {40, 42, 48};
    if (std::hypot(x - 31.5, y - 19.5) < 5)
        return shade({200, 40, 30}, 1.2 - 0.04 * std::hypot(x - 30.0, y - 18.0));
    if (in_box(x, y, 30, 20, 34, 34)) return shade({170, 175, 185}, x == 30 ? 1.2 : 0.9);
    if (in_box(x, y, 29, 20, 35, 46)) return {22, 22, 26};
    if (std::hypot(x - 24.5, y - 48.5) < 2.2) return {60, 220, 80};
    return shade({130, 138, 150}, 0.9 + 0.12 * noise(x / 8.0, y * 1.0, 8, 9));
}

// A stone wall with a green EXIT sign.
Rgba exit_sign(int x, int y) {
    if (!in_box(x, y, 6, 19, 58, 45)) return stone(x, y);
    if (x == 6 || x == 57 || y == 19 || y == 44) return {20, 40, 24};
    // EXIT in 3 x 5 glyphs, each texel 3 x 3, from x 10 and y 25.
    static const char* const GLYPHS[4][5] = {{"111", "100", "110", "100", "111"},
                                             {"101", "101", "010", "101", "101"},
                                             {"111", "010", "010", "010", "111"},
                                             {"111", "010", "010", "010", "010"}};
    const int gx = x - 10, gy = y - 25;
    if (gx >= 0 && gx < 45 && gy >= 0 && gy < 15 && gx % 12 < 9 &&
        GLYPHS[gx / 12][gy / 3][gx % 12 / 3] == '1')
        return {235, 245, 235};
    return shade({30, 140, 60}, 0.9 + 0.1 * noise(x / 3.0, y / 3.0, 21, 23));
}

// Stone with a faint crack down it: a secret wall that a careful eye finds.
Rgba cracked_stone(int x, int y) {
    const double line = 22 + y * 0.35 + 4 * noise(3.0, y / 6.0, 16, 24);
    return std::abs(x - line) < 0.7 ? shade(stone(x, y), 0.72) : stone(x, y);
}

const Texture EPISODE_TEXTURES[] = {
    {"sliding_door.png", steel_door},     {"door_jamb.png", door_jamb},
    {"door_gold.png", locked_door(GOLD)}, {"door_silver.png", locked_door(SILVER)},
    {"key_gold.png", key_sprite(GOLD)},   {"key_silver.png", key_sprite(SILVER)},
    {"switch.png", switch_wall},          {"exit_sign.png", exit_sign},
    {"cracked_stone.png", cracked_stone},
};

// The example levels' tiles come first in every map (global IDs 1 to 9), the
// episode's after them.
constexpr int FIRST = 10;
enum Gid {
    BRICKS = 1,
    STONE,
    WOOD,
    METAL,
    FLOOR = 6,
    COIN,
    BUSH,
    DOOR = FIRST,
    JAMB,
    GOLD_DOOR,
    SILVER_DOOR,
    GOLD_KEY,
    SILVER_KEY,
    SWITCH,
    EXIT_SIGN,
    SECRET_STONE,
    SECRET_BRICKS,
    SLOW_DOOR,
};

std::string property(const char* name, const char* type, const std::string& value, int indent) {
    std::string line = std::string(static_cast<size_t>(indent), ' ') + "<property name=\"" + name + "\"";
    if (*type) line += std::string(" type=\"") + type + "\"";
    return line + " value=\"" + value + "\"/>\n";
}

std::string door(const char* lock) {
    std::string p = property("door", "bool", "true", 3) + property("jamb", "int", std::to_string(JAMB), 3);
    return *lock ? p + property("lock", "", lock, 3) : p;
}

std::vector<Tile> episode_tiles() {
    const std::string secret = property("secret", "bool", "true", 3);
    return {
        {"../textures/sliding_door.png", door("")},
        {"../textures/door_jamb.png", ""},
        {"../textures/door_gold.png", door("gold")},
        {"../textures/door_silver.png", door("silver")},
        {"../textures/key_gold.png", ""},
        {"../textures/key_silver.png", ""},
        {"../textures/switch.png", property("exit", "bool", "true", 3)},
        {"../textures/exit_sign.png", ""},
        {"../textures/cracked_stone.png", secret},
        {"../textures/bricks.png", secret},
        // A slower door, its way through given rather than found.
        {"../textures/sliding_door.png", property("axis", "", "y", 3) + door("") +
                                             property("open_time", "float", "1.5", 3) +
                                             property("stay_time", "float", "6", 3)},
    };
}

struct Level {
    const char* file;
    const char* name;
    int par;           // seconds
    const char* next;  // "": the last
    std::vector<const char*> plan;
};

// Plans, a character a cell. Walls: S stone, # bricks; doors: D, Y (the slow
// one), G gold lock, V silver lock; E the switch, X the exit sign; s, h secret
// stone and bricks. Things on open floor: P the player (facing +x), k l the
// gold and silver keys, c coins, b bushes; x the cells of the exit.
const Level LEVELS[] = {
    {"1-gate.tmx",
     "The Gate",
     30,
     "2-cellars.tmx",
     {
         "SSSSSSSSSSSSSSSSSSSS",
         "S.....S......bSSSSSS",
         "S.P...D.......G..xxX",
         "S.....S.......SSSSSS",
         "S.....S.c.....SSSSSS",
         "SSSsSSSSSSDSSSSSSSSS",
         "S.....S.......SSSSSS",
         "S.....S.....k.SSSSSS",
         "Sc...cS.......SSSSSS",
         "SSSSSSSSSSSSSSSSSSSS",
     }},
    {"2-cellars.tmx",
     "The Cellars",
     40,
     "3-vault.tmx",
     {
         "###################",
         "#P....#.....#.....#",
         "#.....D.....V.....E",
         "#.....#..c..#..b..#",
         "#.....#.....#######",
         "##h####.....#######",
         "#.....###D#########",
         "#..c..#.....#######",
         "#.....#..l..#######",
         "###################",
     }},
    {"3-vault.tmx",
     "The Vault",
     45,
     "",
     {
         "SSSSSSSSSSSSSSSSSSSSS",
         "S.....S.........SSSSS",
         "S..P..D....b....S...S",
         "S.....S.........s...S",
         "SSSYSSS..c......S..cS",
         "S.....S.........SSSSS",
         "S.....SSSSSGSSSSSSSSS",
         "S..k..S.........SSSSS",
         "S.....S.b.......xxxXS",
         "SSSSSSSSSSSSSSSSSSSSS",
     }},
};

int wall_of(char c) {
    switch (c) {
        case 'S': return STONE;
        case '#': return BRICKS;
        case 'D': return DOOR;
        case 'Y': return SLOW_DOOR;
        case 'G': return GOLD_DOOR;
        case 'V': return SILVER_DOOR;
        case 'E': return SWITCH;
        case 'X': return EXIT_SIGN;
        case 's': return SECRET_STONE;
        case 'h': return SECRET_BRICKS;
        default: return 0;
    }
}

// The thing a plan's character puts at the centre of its cell, if any.
bool thing_of(char c, double x, double y, Object& out) {
    switch (c) {
        case 'P': out = {"player", x, y, 0, float_property("dir", 0.0)}; return true;
        case 'k': out = {"key", x, y, GOLD_KEY, property("key", "", "gold", 4)}; return true;
        case 'l': out = {"key", x, y, SILVER_KEY, property("key", "", "silver", 4)}; return true;
        case 'c': out = {"pickup", x, y, COIN, ""}; return true;
        case 'b': out = {"decoration", x, y, BUSH, ""}; return true;
        default: return false;
    }
}

Map level_map(const Level& level) {
    const int w = static_cast<int>(std::string(level.plan[0]).size()),
              h = static_cast<int>(level.plan.size());
    std::string props = property("name", "", level.name, 2) +
                        property("par", "float", std::to_string(level.par), 2) +
                        property("floor", "int", std::to_string(FLOOR), 2) +
                        property("fog", "float", "24", 2);
    if (*level.next) props += property("next", "", level.next, 2);
    Map m{w,
          h,
          std::vector<int>(static_cast<size_t>(w * h), 0),
          {},
          props,
          " <tileset firstgid=\"1\" source=\"../textures.tsx\"/>\n <tileset firstgid=\"" +
              std::to_string(FIRST) + "\" source=\"episode.tsx\"/>\n"};
    int ex0 = w, ey0 = h, ex1 = -1, ey1 = -1;  // the exit's cells
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = level.plan[static_cast<size_t>(y)][x];
            m.at(x, y) = wall_of(c);
            Object thing;
            if (thing_of(c, x + 0.5, y + 0.5, thing)) m.objects.push_back(thing);
            if (c == 'x')
                ex0 = std::min(ex0, x), ey0 = std::min(ey0, y), ex1 = std::max(ex1, x),
                ey1 = std::max(ey1, y);
        }
    if (ex1 >= 0)
        m.objects.push_back(
            {"exit", double(ex0), double(ey0), 0, "", double(ex1 - ex0 + 1), double(ey1 - ey0 + 1)});
    return m;
}

}  // namespace

bool write_episode(const std::filesystem::path& dir) {
    for (const Texture& t : EPISODE_TEXTURES)
        if (!write_png(dir / "textures" / t.file, t.paint)) return false;
    const std::filesystem::path folder = dir / "episode";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot make the folder: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    if (!write_text(folder / "episode.tsx", tileset_tsx("episode", episode_tiles()))) return false;
    for (const Level& level : LEVELS)
        if (!write_text(folder / level.file, map_tmx(level_map(level)))) return false;
    return true;
}

}  // namespace make_levels
