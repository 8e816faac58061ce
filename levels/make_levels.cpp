// Writes the example levels and their art: 64 x 64 textures drawn from
// nothing but arithmetic (bricks, stone, wood, metal, a door panel, a floor,
// and three sprites with transparent texels), one tileset naming them, and two
// maps in the Tiled editor's TMX form: a small room and a 64 x 64 keep of
// rooms and corridors; then the episode (episode.cpp) in FOLDER/episode.
//   make-levels [FOLDER]     (default: levels)
#include "make_levels.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace make_levels {

// A repeatable hash of integers to [0, 1).
double hash(int x, int y, int seed) {
    // The casts to unsigned make negative coordinates and overflowing products wrap modulo 2^32,
    // which is defined; the same products in int would overflow, which is not.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Only the low 24 bits are kept and divided by 2^24, so the largest result is
    // 16777215/16777216, short of 1.
    return ((h ^ (h >> 16)) & 0xffffff) / 16777216.0;
}

// Smooth value noise that wraps every `period` texels, so textures tile.
double noise(double x, double y, int period, int seed) {
    // The floor, not a cast alone, picks the cell: x = -0.25 gives cell -1 and fraction 0.75,
    // where truncation would give cell 0 and a negative fraction.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Folds a lattice index into 0 to period - 1. The remainder is taken twice because % keeps a
    // negative sign: with period 16, -1 becomes 15, and the neighbour 16 becomes 0, which joins
    // the two ends.
    auto at = [&](int i, int j) {
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Eases the fraction from 0 to 1 with a slope of 0 at both ends, so no crease shows where two
    // lattice cells meet.
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * s(fx);
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * s(fx);
    return a + (b - a) * s(fy);
}

// Limits first, then drops the fraction: 264.5 gives 255 and 254.9 gives 254. Factors above 1 rely
// on this limit.
int clamp_byte(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// Alpha passes through unscaled, so shading never changes how transparent a texel is.
Rgba shade(Rgba c, double k) { return {clamp_byte(c.r * k), clamp_byte(c.g * k), clamp_byte(c.b * k), c.a}; }

// Calls the painter once a texel, row by row from the top. The folder must exist already; on
// failure the path goes to stderr and the callers stop at the false.
bool write_png(const std::filesystem::path& path, const Painter& paint) {
    std::vector<unsigned char> px(SIZE * SIZE * 4);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const Rgba c = paint(x, y);
            unsigned char* p = &px[(y * SIZE + x) * 4];
            // The casts would wrap a value outside 0 to 255, so a painter must return channels in
            // range: shade() limits its own, and colours returned directly have to be written so.
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            p[3] = static_cast<unsigned char>(c.a);
        }
    if (!stbi_write_png(path.c_str(), SIZE, SIZE, 4, px.data(), SIZE * 4)) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    return true;
}

Rgba bricks(int x, int y) {
    const int row = y / 16, offset = row % 2 ? 16 : 0;
    // The wrap at SIZE comes before the division, so a brick cut by the texture's edge has one
    // index on both sides: in row 1, x = 50 gives 66 % 64 / 32 = 0, as x = 0 does, and both halves
    // get the same tone.
    const int bx = (x + offset) % SIZE / 32;
    const bool mortar = y % 16 < 2 || (x + offset) % 32 < 2;
    const double grain = 0.85 + 0.3 * noise(x / 4.0, y / 4.0, 16, 1);
    if (mortar) return shade({170, 165, 150}, grain);
    const double tone = 0.8 + 0.35 * hash(bx, row, 2);
    return shade({150, 62, 44}, tone * grain);
}

Rgba stone(int x, int y) {
    // The nearest of a few seed points a block, on a wrapping 4 x 4 grid.
    double best = 1e9, second = 1e9;
    int owner = 0;
    // The loops run one block past the grid on each side, so that a texel near an edge also
    // measures its distance to the points beyond it.
    for (int j = -1; j <= 4; ++j)
        for (int i = -1; i <= 4; ++i) {
            // The wrapped index picks the random offset while the unwrapped one places the point:
            // block -1 uses block 3's offset and lies exactly 64 texels before it. The pattern
            // therefore continues across the edge.
            const int ci = (i + 4) % 4, cj = (j + 4) % 4;
            const double px = i * 16 + 16 * hash(ci, cj, 3), py = j * 16 + 16 * hash(ci, cj, 4);
            const double d = std::hypot(x - px, y - py);
            // The old nearest distance must move to second before best is replaced, or the gap
            // between the two would be lost.
            if (d < best) {
                second = best;
                best = d;
                owner = cj * 4 + ci;
            } else if (d < second) {
                second = d;
            }
        }
    // The gap is 0 where two points are equally near, which is the border between two stones;
    // texels with a gap below 1.5 become the joint.
    const double edge = second - best;
    const double grain = 0.8 + 0.35 * noise(x / 3.0, y / 3.0, 21, 5);
    if (edge < 1.5) return shade({60, 60, 62}, grain);
    return shade({128, 126, 120}, (0.75 + 0.35 * hash(owner, 0, 6)) * grain);
}

Rgba wood(int x, int y) {
    const int plank = x / 16;
    const double u = x % 16;
    if (u < 1) return {58, 36, 20};
    // The noise bends the rings along the plank's length, and adding the plank's number shifts
    // their phase, so neighbouring planks do not line up.
    const double ring = std::sin((u + 6 * noise(plank * 3.0, y / 10.0, 64, 7)) * 1.3 + plank);
    const double tone = 0.85 + 0.12 * ring + 0.1 * hash(plank, 0, 8);
    return shade({150, 100, 58}, tone);
}

Rgba metal(int x, int y) {
    const double brushed = 0.9 + 0.12 * noise(x / 8.0, y * 1.0, 8, 9);
    const int cx = x % 32, cy = y % 32;
    const double rivet = std::hypot(cx - 4.5, cy - 4.5);
    // The seam comes before the rivet; x and y are taken modulo 32, so the texture holds four
    // equal plates with a rivet near each one's top left corner.
    if (cx == 0 || cy == 0) return shade({70, 78, 88}, brushed);
    if (rivet < 2.2) return shade({200, 205, 215}, 1.0 - rivet * 0.12);
    return shade({122, 132, 146}, brushed);
}

namespace {

// The order of the tests is the order of the layers: frame, handle, then panels. The panels are
// the wood's own grain darkened, so the grain runs on across their edges.
Rgba door(int x, int y) {
    const bool frame = x < 4 || x >= 60 || y < 4;
    if (frame) return shade({90, 70, 50}, 0.8 + 0.2 * noise(x / 2.0, y / 2.0, 32, 10));
    const bool panel = (x >= 10 && x < 54) && ((y >= 10 && y < 30) || (y >= 36 && y < 58));
    const bool handle = std::hypot(x - 50.5, y - 33.5) < 2.5;
    if (handle) return {220, 190, 80};
    const Rgba base = wood(x, y);
    return panel ? shade(base, 0.8) : base;
}

Rgba floor_tiles(int x, int y) {
    const bool joint = x % 32 == 0 || y % 32 == 0;
    const double grain = 0.85 + 0.25 * noise(x / 5.0, y / 5.0, 12.8 > 0 ? 64 / 5 : 1, 11);
    if (joint) return shade({92, 84, 70}, grain);
    const double tone = 0.9 + 0.15 * hash(x / 32, y / 32, 12);
    return shade({178, 160, 124}, tone * grain);
}

// A golden coin on a small stand, lying low in its square.
Rgba pickup(int x, int y) {
    const double d = std::hypot(x - 31.5, y - 44.5);
    if (d < 12) {
        const double light = 1.15 - 0.025 * std::hypot(x - 27.0, y - 40.0);
        // The outer two texels form a dark rim; inside it the light falls off from a point up and
        // left of the coin's centre.
        return shade({230, 180, 40}, d > 10 ? 0.7 : light);
    }
    return CLEAR;
}

// A bush in a clay pot.
Rgba bush(int x, int y) {
    // The pot is tested first and so covers the leaves that reach below y = 48. Its half-width
    // grows from 7.75 at the top row to 9.85 at the bottom one.
    if (y >= 48 && y < 63 && std::abs(x - 31.5) < 10 - (63 - y) * 0.15)
        return shade({160, 80, 50}, 0.9 + 0.1 * hash(x, y, 13));
    const double blobs[4][3] = {{31.5, 26, 14}, {22, 36, 10}, {41, 36, 10}, {31.5, 40, 11}};
    // The shade depends on the texel's place and not on which circle holds it, so the overlapping
    // circles merge without seams.
    for (const auto& b : blobs)
        if (std::hypot(x - b[0], y - b[1]) < b[2])
            return shade({50, 140, 60}, 0.7 + 0.5 * noise(x / 3.0, y / 3.0, 21, 14));
    return CLEAR;
}

// A ghost: a round head, a wavy hem, two dark eyes.
Rgba ghost(int x, int y) {
    const double dx = x - 31.5;
    const bool head = std::hypot(dx, y - 26.0) < 18;
    // The hem's limit swings between y = 50 and y = 58; the body is as wide as the head's circle
    // at its middle, so the two join smoothly.
    const bool body = std::abs(dx) < 18 && y >= 26 && y < 54 + 4 * std::sin(x * 0.6);
    if (!head && !body) return CLEAR;
    // Taking the distance from the middle line without its sign draws both eyes with one test, 7
    // texels to either side.
    if (std::hypot(std::abs(dx) - 7, y - 24.0) < 3.5) return {30, 30, 60};
    return shade({210, 220, 255}, 0.85 + 0.15 * (1 - std::abs(dx) / 18));
}

// Tile IDs 0 to 8, global IDs 1 to 9 in both maps.
const Texture TEXTURES[] = {
    {"bricks.png", bricks}, {"stone.png", stone}, {"wood.png", wood},
    {"metal.png", metal},   {"door.png", door},   {"floor.png", floor_tiles},
    {"coin.png", pickup},   {"bush.png", bush},   {"ghost.png", ghost},
};
// Each value is the texture's position in TEXTURES plus 1, since 0 marks an open cell. A change of
// order there must be made here too, and in the maps' floor property, which spells FLOOR as 6.
enum Gid { BRICKS = 1, STONE, WOOD, METAL, DOOR, FLOOR, COIN, BUSH, GHOST };

}  // namespace

bool write_text(const std::filesystem::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        if (f) std::fclose(f);
        return false;
    }
    return true;
}

// A tile's ID is its position in the vector, so reordering tiles changes what the maps' numbers
// mean. Name, image and properties are inserted unescaped and must already be valid XML.
std::string tileset_tsx(const std::string& name, const std::vector<Tile>& tiles) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" +
        name + "\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"" + std::to_string(tiles.size()) +
        "\" columns=\"0\">\n <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";
    for (size_t i = 0; i < tiles.size(); ++i) {
        s += " <tile id=\"" + std::to_string(i) + "\">\n";
        if (!tiles[i].properties.empty()) s += "  <properties>\n" + tiles[i].properties + "  </properties>\n";
        s += "  <image width=\"64\" height=\"64\" source=\"" + tiles[i].image + "\"/>\n </tile>\n";
    }
    return s + "</tileset>\n";
}

namespace {

std::string base_tileset() {
    std::vector<Tile> tiles;
    for (const Texture& t : TEXTURES) tiles.push_back({std::string("textures/") + t.file, ""});
    return tileset_tsx("textures", tiles);
}

}  // namespace

std::string map_tmx(const Map& m) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" tiledversion=\"1.8.2\" "
        "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
        std::to_string(m.w) + "\" height=\"" + std::to_string(m.h) +
        "\" tilewidth=\"64\" tileheight=\"64\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"" +
        std::to_string(m.objects.size() + 1) + "\">\n <properties>\n" + m.properties + " </properties>\n" +
        m.tilesets + " <layer id=\"1\" name=\"walls\" width=\"" + std::to_string(m.w) + "\" height=\"" +
        std::to_string(m.h) + "\">\n  <data encoding=\"csv\">\n";
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            s += std::to_string(m.cells[static_cast<size_t>(y * m.w + x)]);
            // A comma follows each cell, those at a row's end included, except the very last of
            // the map.
            if (x + 1 < m.w || y + 1 < m.h) s += ",";
        }
        s += "\n";
    }
    s += "</data>\n </layer>\n <objectgroup id=\"2\" name=\"things\">\n";
    int id = 1;
    // An object with a width is written as a rectangle, one without a tile as a point, and the
    // rest as tiles. Positions are in cells, and a tile's centre is moved to its bottom left
    // corner: a bush at (9.5, 1.5) is written at (9, 2) times CELL.
    for (const Object& o : m.objects) {
        char head[256];
        if (o.w > 0)  // a rectangle from its top-left corner
            std::snprintf(head, sizeof head,
                          "  <object id=\"%d\" type=\"%s\" x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\">\n",
                          id++, o.type.c_str(), o.x * CELL, o.y * CELL, o.w * CELL, o.h * CELL);
        else if (o.gid == 0)
            std::snprintf(head, sizeof head, "  <object id=\"%d\" type=\"%s\" x=\"%g\" y=\"%g\">\n", id++,
                          o.type.c_str(), o.x * CELL, o.y * CELL);
        else  // tile objects stand on their bottom-left corner
            std::snprintf(
                head, sizeof head,
                "  <object id=\"%d\" type=\"%s\" gid=\"%d\" x=\"%g\" y=\"%g\" width=\"64\" height=\"64\">\n",
                id++, o.type.c_str(), o.gid, (o.x - 0.5) * CELL, (o.y + 0.5) * CELL);
        s += head;
        if (!o.properties.empty()) s += "   <properties>\n" + o.properties + "   </properties>\n";
        // This condition must pick the same objects as the middle branch above.
        if (o.gid == 0 && o.w <= 0) s += "   <point/>\n";
        s += "  </object>\n";
    }
    return s + " </objectgroup>\n</map>\n";
}

std::string float_property(const char* name, double v) {
    char line[128];
    std::snprintf(line, sizeof line, "    <property name=\"%s\" type=\"float\" value=\"%g\"/>\n", name, v);
    return line;
}

namespace {

// One room with a pillar and a nook.
Map small_room() {
    Map m{
        12, 10, std::vector<int>(12 * 10, 0), {}, "  <property name=\"floor\" type=\"int\" value=\"6\"/>\n"};
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (x == 0 || y == 0 || x == m.w - 1 || y == m.h - 1) m.at(x, y) = y == 0 ? WOOD : BRICKS;
    // The pillar and the door go in after the border loop, which would overwrite the door: x = 11
    // is the right wall's column.
    m.at(5, 4) = METAL;
    m.at(6, 4) = METAL;
    m.at(11, 5) = DOOR;
    m.objects = {{"player", 2.5, 7.5, 0, float_property("dir", 0.0)},
                 {"pickup", 4.5, 7.5, COIN, float_property("z", 0.0)},
                 {"decoration", 9.5, 1.5, BUSH, ""},
                 {"follower", 9.5, 7.5, GHOST, ""}};
    return m;
}

// A 4 x 4 grid of rooms, 16 cells apart, joined by corridors along a fixed
// spanning tree plus a few loops; each room has its own walls.
Map keep() {
    constexpr int N = 64, R = 16;
    Map m{N,
          N,
          std::vector<int>(N * N, STONE),
          {},
          "  <property name=\"floor\" type=\"int\" value=\"6\"/>\n"
          "  <property name=\"fog\" type=\"float\" value=\"36\"/>\n"};
    const int room_walls[4] = {BRICKS, WOOD, METAL, STONE};
    // The step is 1 to the east and 2 to the south, so adjoining rooms differ: room (0, 0) is
    // brick, (1, 0) wood, (0, 1) metal and (1, 1) stone.
    auto room_of = [&](int x, int y) { return room_walls[(x / R + 2 * (y / R)) % 4]; };
    // Room walls first: every cell takes its room's texture; stone stays for corridors.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) m.at(x, y) = room_of(x, y);
    // Opens cells 2 to 13 of each block, leaving walls two cells thick at the map's edge and four
    // between rooms. It has to follow the fill above.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            for (int y = j * R + 2; y < j * R + 14; ++y)
                for (int x = i * R + 2; x < i * R + 14; ++x) m.at(x, y) = 0;
    // Opens a lane two cells wide, from cell 14 of room (i, j) to cell 22, counted from that
    // room's start. Cells 14 to 17 are the wall between; the rest lie in the next room and are
    // open already.
    auto corridor = [&](int i, int j, bool east) {
        const int cx = i * R + 7, cy = j * R + 7;
        for (int k = 12; k <= 20; ++k)
            for (int w = 0; w < 2; ++w) {
                int& c = east ? m.at(cx + k - 5, cy + w) : m.at(cx + w, cy + k - 5);
                c = 0;
            }
        // Door panels flank each corridor mouth.
        for (int side : {-1, 2}) {
            if (east) {
                m.at(i * R + 14, cy + side) = DOOR;
                m.at(i * R + 17, cy + side) = DOOR;
            } else {
                m.at(cx + side, j * R + 14) = DOOR;
                m.at(cx + side, j * R + 17) = DOOR;
            }
        }
    };
    // Eight corridors run east here and nine south below. The 16 rooms need 15 to be connected, so
    // two loops remain. The loops stop one room short of the edge, as a corridor needs a room at
    // its far end.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            if (j % 2 == 0 || i == 1) corridor(i, j, true);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (i == 0 || i == 3 || (i + j) % 2 == 0) corridor(i, j, false);
    // Pillars in the middle of every other room.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if ((i + j) % 2 == 1) {
                // Cells 5 and 10 keep the pillars clear of the corridor lanes, which run through
                // cells 7 and 8.
                m.at(i * R + 5, j * R + 5) = METAL;
                m.at(i * R + 10, j * R + 10) = METAL;
                m.at(i * R + 5, j * R + 10) = METAL;
                m.at(i * R + 10, j * R + 5) = METAL;
            }
    m.objects.push_back({"player", 4.5, 7.5, 0, float_property("dir", 0.0)});
    m.objects.push_back({"pickup", 9.5, 7.5, COIN, ""});
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            m.objects.push_back({"decoration", i * R + 2.5, j * R + 2.5, BUSH, ""});
            m.objects.push_back({"decoration", i * R + 13.5, j * R + 13.5, BUSH, ""});
        }
    // Pairs of column and row. The player's room (0, 0) is not among them.
    const int haunted[][2] = {{2, 0}, {1, 2}, {3, 3}, {0, 3}, {3, 1}};
    for (const auto& r : haunted)
        m.objects.push_back({"follower", r[0] * R + 8.0, r[1] * R + 8.0, GHOST, ""});
    return m;
}

}  // namespace

}  // namespace make_levels

int main(int argc, char** argv) {
    using namespace make_levels;
    const std::filesystem::path dir = argc > 1 ? argv[1] : "levels";
    std::error_code ec;
    // The error code is tested, not the return value, which is also false when the folder exists
    // already.
    std::filesystem::create_directories(dir / "textures", ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot make the folder: %s\n", (dir / "textures").c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const Texture& t : TEXTURES)
        if (!write_png(dir / "textures" / t.file, t.paint)) return 1;
    if (!write_text(dir / "textures.tsx", base_tileset())) return 1;
    if (!write_text(dir / "small.tmx", map_tmx(small_room()))) return 1;
    if (!write_text(dir / "keep.tmx", map_tmx(keep()))) return 1;
    // The episode comes last: it writes its textures into the folder made above, and its maps name
    // the textures.tsx written here.
    return write_episode(dir) ? 0 : 1;
}
