// Levels from map files: every layer encoding the editor writes, every kind of
// tileset, the objects, and the faults a bad level is refused for.
#include <gtest/gtest.h>

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "level/layer_data.hpp"
#include "level/level_file.hpp"
#include "support/run_process.hpp"

using namespace rc;
using testsupport::TempDir;

namespace {

// A 3 x 2 map: walls 1 and 2 in the top row, flip flags on one of them.
const std::vector<uint32_t> GIDS = {1, 0, 2 | 0x80000000u, 0, 0, 1};
// What GIDS must become: 0x80000002 without its flip flag is 2. Cells go row by row, so index 5 is
// cell (2, 1).
const std::vector<MapCell> CELLS = {1, 0, 2, 0, 0, 1};

// Three bytes become four characters. A last group that is short gets zero bits for the missing
// bytes and = for the characters they would fill: the single byte 1 gives AQ==, while 1, 0, 0
// gives AQAA.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // The loop vouches only for in[i]; the second and third byte of the group are read after a
        // check of their own.
        uint32_t v = uint32_t{in[i]} << 16 | (i + 1 < in.size() ? uint32_t{in[i + 1]} << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += i + 1 < in.size() ? abc[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

// Four bytes a tile, lowest first, the order in which a layer's binary data holds them: 0x80000002
// becomes 02 00 00 80. The six tiles of GIDS give 24 bytes.
std::vector<uint8_t> bytes_of(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> b;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(g >> (8 * k)));
    return b;
}

// zlib's own wrapper (window bits 15) or gzip's (31).
std::vector<uint8_t> deflated(const std::vector<uint8_t>& in, int window_bits) {
    // The zeroed fields make zlib use its own allocator.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // deflate is called once, and with Z_FINISH it ends the stream only if there is room for all
    // of it. deflateBound gives the largest size it can need, and the 32 bytes come on top.
    std::vector<uint8_t> out(deflateBound(&z, in.size()) + 32);
    // zlib does not write to its input; the cast is there because the field is not const.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cut to what was written, or the unused zeros of the buffer would follow the stream as extra
    // data.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<uint8_t> zstd(const std::vector<uint8_t>& in) {
    // With the bound as its size the buffer holds the result of a single call, whatever the input.
    // The call returns the true size, to which the buffer is then cut.
    std::vector<uint8_t> out(ZSTD_compressBound(in.size()));
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    return out;
}

// 2 x 2 textures: tile k's texels all (k, 10k, 20, 255).
void write_tile_png(const std::string& path, int w, int h, int k) {
    // Filled in place: GCC 12 takes inserting an initializer list for an
    // overflow (-Wstringop-overflow) where none is.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // k has to stay at 25 or below for 10 * k to fit in a byte. Red and green each tell the tiles
    // apart, so a test can look at either.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(k);
        px[i + 1] = uint8_t(10 * k);
        px[i + 2] = 20;
        px[i + 3] = 255;
    }
    // A failed ASSERT leaves only this function; the caller goes on without the picture.
    ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
}

// Global ID 1 is a.png and 2 is b.png. This text is four lines long, and the wanted errors further
// down count on that.
const char* EMBEDDED_TILESET =
    " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" tileheight=\"2\" tilecount=\"2\" columns=\"0\">\n"
    "  <tile id=\"0\"><image width=\"2\" height=\"2\" source=\"a.png\"/></tile>\n"
    "  <tile id=\"1\"><image width=\"2\" height=\"2\" source=\"b.png\"/></tile>\n"
    " </tileset>\n";

// With the map's tiles of 16 pixels the player is at 32 / 16 = 2 and 48 / 16 = 3.
const char* PLAYER_LAYER =
    " <objectgroup id=\"2\" name=\"things\">\n"
    "  <object id=\"1\" type=\"player\" x=\"32\" y=\"48\"><point/></object>\n"
    " </objectgroup>\n";

std::string tmx(const std::string& data, const std::string& tilesets = EMBEDDED_TILESET,
                const std::string& objects = PLAYER_LAYER,
                const std::string& head = "width=\"3\" height=\"2\"") {
    // The layer stays 3 x 2 whatever head says, which is how a case gets a map and a layer of
    // different sizes. head stands before the fixed infinite attribute, so a case can put its own
    // in front, and the first of the two is the one that counts.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" " +
           head + " tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n" + tilesets +
           " <layer id=\"1\" name=\"walls\" width=\"3\" height=\"2\">\n" + data + "\n </layer>\n" + objects +
           "</map>\n";
}

// The same map as JSON, with the same size, tiles and player. layer_fields is pasted in after a
// comma and before a closing brace, so it must be at least one member and have no comma at its
// end.
std::string tmj(const std::string& layer_fields) {
    return R"({"type":"map","orientation":"orthogonal","infinite":false,"width":3,"height":2,
 "tilewidth":16,"tileheight":16,
 "tilesets":[{"firstgid":1,"tilewidth":2,"tileheight":2,"tilecount":2,"columns":0,
   "tiles":[{"id":0,"image":"a.png","imagewidth":2,"imageheight":2},{"id":1,"image":"b.png","imagewidth":2,"imageheight":2}]}],
 "layers":[{"type":"tilelayer","name":"walls","width":3,"height":2,)" +
           layer_fields + R"(},
  {"type":"objectgroup","name":"things","objects":[{"type":"player","x":32,"y":48,"point":true}]}]})";
}

// The JSON map with a tileset file named before its own tileset.
std::string tmj_naming(const std::string& source) {
    // The new entry goes in right after the opening bracket, with a comma behind it. It so has
    // index 0, and a fault in it is named at /tilesets/0. Its firstgid of 100 keeps clear of IDs 1
    // and 2.
    std::string text = tmj(R"("data":[0,0,0,0,0,0])");
    const std::string list = "\"tilesets\":[";
    return text.insert(text.find(list) + list.size(), "{\"firstgid\":100,\"source\":\"" + source + "\"},");
}

// A folder with the two pictures the default tilesets name. The loops over cases make one for each
// case, so that no file of an earlier case can help or hinder a later one.
struct Fixture {
    TempDir dir;
    Fixture() {
        write_tile_png(dir.file("a.png"), 2, 2, 1);
        write_tile_png(dir.file("b.png"), 2, 2, 2);
    }
    // Loads the text as NAME in the folder.
    bool load(const std::string& name, const std::string& text, LoadedLevel& level, std::string& error) {
        // Writing the same name again within one fixture replaces the earlier map.
        return load_level(dir.write(name, text), level, error);
    }
};

}  // namespace

TEST(LevelFile, EveryLayerEncodingGivesTheSameWalls) {
    const std::vector<uint8_t> raw = bytes_of(GIDS);
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    // The same six tiles each time, in three kinds of file name. 2147483650 is 0x80000002, tile 2
    // with its flip flag, and a tile element without a gid is an empty cell. The binary cases all
    // start from raw, so they differ only in what is wrapped around it.
    const Case cases[] = {
        {"csv", "m.tmx", tmx("<data encoding=\"csv\">\n1,0,2147483650,\n0,0,1\n</data>")},
        {"base64", "m.tmx", tmx("<data encoding=\"base64\">\n   " + base64(raw) + "\n  </data>")},
        {"zlib", "m.tmx",
         tmx("<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(raw, 15)) + "</data>")},
        {"gzip", "m.tmx",
         tmx("<data encoding=\"base64\" compression=\"gzip\">" + base64(deflated(raw, 31)) + "</data>")},
        {"zstd", "m.tmx",
         tmx("<data encoding=\"base64\" compression=\"zstd\">" + base64(zstd(raw)) + "</data>")},
        {"xml tiles", "m.tmx",
         tmx("<data><tile gid=\"1\"/><tile/><tile gid=\"2147483650\"/><tile/><tile/><tile gid=\"1\"/></data>")},
        {"json list", "m.tmj", tmj(R"("data":[1,0,2147483650,0,0,1])")},
        {"json base64", "m.json", tmj(R"("encoding":"base64","data":")" + base64(raw) + "\"")},
        {"json zlib", "m.tmj",
         tmj(R"("encoding":"base64","compression":"zlib","data":")" + base64(deflated(raw, 15)) + "\"")},
        {"json zstd", "m.tmj",
         tmj(R"("encoding":"base64","compression":"zstd","data":")" + base64(zstd(raw)) + "\"")},
    };
    for (const Case& c : cases) {
        Fixture f;
        LoadedLevel level;
        std::string error;
        // The name of the case is part of each message, since one test runs them all.
        ASSERT_TRUE(f.load(c.file, c.text, level, error)) << c.name << ": " << error;
        EXPECT_EQ(level.data.width, 3) << c.name;
        EXPECT_EQ(level.data.height, 2) << c.name;
        EXPECT_EQ(*level.data.cells, CELLS) << c.name;
        EXPECT_EQ(level.data.player.pos.x, 2.0) << c.name;  // 32 / 16
        EXPECT_EQ(level.data.player.pos.y, 3.0) << c.name;
        ASSERT_EQ(level.images.size(), 2u) << c.name;
        // Index 1 is global ID 2, so b.png, written with k = 2: its green is 10 * 2.
        EXPECT_EQ(static_cast<const uint8_t*>(level.images[1].data)[1], 20) << c.name;  // tile 2's green
    }
}

TEST(LevelFile, TilesetsEmbeddedExternalAndCutGiveOneTableInGlobalIdOrder) {
    Fixture f;
    // A 10 x 7 sheet: margin 1, spacing 1, 2 x 2 tiles, so three columns and two rows.
    std::vector<uint8_t> sheet(10 * 7 * 4, 0);
    // Tiles start at x = 1, 4 and 7 and at y = 1 and 4: the margin, then steps of 2 + 1. Red is
    // 100 + column + 3 * row, which gives the six places 100 to 105. The margin and the gaps are
    // 0, so a cut that is one texel off picks up a 0.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t* p = &sheet[(y * 10 + x) * 4];
            // The margin is tested first, since at x = 0 the remainder of -1 is -1, which would
            // pass as inside a tile.
            const bool inside = x >= 1 && y >= 1 && (x - 1) % 3 < 2 && (y - 1) % 3 < 2;
            p[0] = inside ? static_cast<uint8_t>(100 + (x - 1) / 3 + 3 * ((y - 1) / 3)) : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(stbi_write_png(f.dir.file("sheet.png").c_str(), 10, 7, 4, sheet.data(), 10 * 4));
    ASSERT_EQ(::mkdir(f.dir.file("sets").c_str(), 0755), 0);
    write_tile_png(f.dir.file("sets/c.png"), 2, 2, 3);
    // A tileset names its pictures from its own folder and not from the map's: c.png is sets/c.png
    // here, and ../a.png in the next set is the a.png beside the map.
    f.dir.write("sets/one.tsx",
                "<tileset name=\"x\" tilewidth=\"2\" tileheight=\"2\" tilecount=\"1\" columns=\"0\">\n"
                " <tile id=\"0\"><image width=\"2\" height=\"2\" source=\"c.png\"/></tile>\n</tileset>\n");
    f.dir.write("sets/two.tsj", R"({"tilewidth":2,"tileheight":2,"tilecount":1,"columns":0,
        "tiles":[{"id":0,"image":"../a.png","imagewidth":2,"imageheight":2}]})");
    // The sheet has room for six tiles but a tilecount of 5, so it fills IDs 1 to 5 and its last
    // place is not used. The other sets start at 8 and 9, which leaves 6 and 7 without a tile.
    const std::string sets =
        " <tileset firstgid=\"1\" name=\"sheet\" tilewidth=\"2\" tileheight=\"2\" spacing=\"1\" margin=\"1\" "
        "tilecount=\"5\" columns=\"3\">\n  <image source=\"sheet.png\" width=\"10\" height=\"7\"/>\n </tileset>\n"
        " <tileset firstgid=\"8\" source=\"sets/one.tsx\"/>\n"
        " <tileset firstgid=\"9\" source=\"sets/two.tsj\"/>\n";
    LoadedLevel level;
    std::string error;
    ASSERT_TRUE(f.load("m.tmx", tmx("<data encoding=\"csv\">5,8,9,0,0,1</data>", sets), level, error))
        << error;
    // The table runs up to the highest ID, 9, with the unused IDs kept as entries. An ID's entry
    // is therefore always at ID - 1.
    ASSERT_EQ(level.images.size(), 9u);
    for (int t = 0; t < 5; ++t) {
        ASSERT_EQ(level.images[t].width, 2) << t;
        const uint8_t* px = static_cast<const uint8_t*>(level.images[t].data);
        // Each of the 2 x 2 texels is looked at, 4 bytes apart, so a cut that is shifted in x or
        // in y fails.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(px[i * 4], 100 + t) << "tile " << t + 1 << " texel " << i;
    }
    EXPECT_EQ(level.images[5].data, nullptr);  // 6 and 7 name no tile
    // ID 8 is c.png, written with k = 3, and ID 9 is a.png, written with k = 1.
    EXPECT_EQ(static_cast<const uint8_t*>(level.images[7].data)[0], 3);
    EXPECT_EQ(static_cast<const uint8_t*>(level.images[8].data)[0], 1);
    EXPECT_EQ(*level.data.cells, (std::vector<MapCell>{5, 8, 9, 0, 0, 1}));
    const std::vector<std::string> files = {f.dir.file("m.tmx"),        f.dir.file("sets/one.tsx"),
                                            f.dir.file("sets/two.tsj"), f.dir.file("sheet.png"),
                                            f.dir.file("sets/c.png"),   f.dir.file("a.png")};
    // The map comes first, then the tileset files, then the pictures in order of ID. The sheet is
    // listed once although five tiles were cut from it, and a.png appears without the detour
    // through sets/ by which it was named.
    EXPECT_EQ(level.files, files);
}

TEST(LevelFile, ObjectsGiveThePlayerAndTheEntities) {
    Fixture f;
    // A tile object's x and y are its lower left corner, so its centre is half a width to the
    // right and half a height up. The pickup is at (16 + 8) / 16 = 1.5 and (32 - 8) / 16 = 1.5.
    // The follower, 32 wide and 8 high, is at 16 / 16 = 1 and (32 - 4) / 16 = 1.75, and its scale
    // is 32 / 16 = 2 by 8 / 16 = 0.5. Its kind stands in class where the others use type, and both
    // are read.
    const std::string objects =
        " <objectgroup name=\"o\">\n"
        "  <object id=\"1\" type=\"player\" x=\"24\" y=\"8\"><properties>"
        "<property name=\"dir\" type=\"float\" value=\"0\"/></properties><point/></object>\n"
        "  <object id=\"2\" type=\"pickup\" gid=\"2\" x=\"16\" y=\"32\" width=\"16\" height=\"16\"/>\n"
        "  <object id=\"3\" class=\"follower\" gid=\"1\" x=\"0\" y=\"32\" width=\"32\" height=\"8\"><properties>"
        "<property name=\"z\" type=\"float\" value=\"0.5\"/><property name=\"uv_x\" type=\"float\" value=\"2\"/>"
        "<property name=\"uv_y\" type=\"int\" value=\"3\"/></properties></object>\n"
        "  <object id=\"4\" type=\"decoration\" gid=\"2147483650\" x=\"8\" y=\"16\" width=\"16\" height=\"16\"/>\n"
        " </objectgroup>\n";
    const std::string props =
        " <properties><property name=\"floor\" type=\"int\" value=\"2\"/>"
        "<property name=\"fog\" type=\"float\" value=\"12.5\"/></properties>\n";
    LoadedLevel level;
    std::string error;
    ASSERT_TRUE(f.load("m.tmx",
                       tmx("<data encoding=\"csv\">0,0,0,0,0,0</data>", props + EMBEDDED_TILESET, objects),
                       level, error))
        << error;
    const LevelData& d = level.data;
    // A point has no size to allow for: 24 / 16 = 1.5 and 8 / 16 = 0.5.
    EXPECT_EQ(d.player.pos.x, 1.5);
    EXPECT_EQ(d.player.pos.y, 0.5);
    EXPECT_EQ(d.player.dir, 0.0f);
    EXPECT_EQ(d.player.camera_plane.x, 0.0);
    EXPECT_EQ(d.player.camera_plane.y, -0.66);  // on the facing's right on screen, as (0, 0.66) is for pi
    EXPECT_EQ(d.player.gun, Weapon::NONE);
    // The floor keeps the global ID as the file gives it, while the texture of a sprite below is
    // an index, one less than its ID.
    EXPECT_EQ(d.floor, 2);
    EXPECT_EQ(d.fog, 12.5);
    struct Want {
        EntityType type;
        Vec2 pos, scale;
        uint64_t texture;
        double z;
        Vec2 uv;
    };
    // In the file's order, without the player. The decoration's gid is 2 with the flip flag, so
    // its texture is 1. Where the file gives no z or uv they are 0 and 1, and a uv may be written
    // as an int or a float.
    const Want want[] = {
        {EntityType::PICKUP, {1.5, 1.5}, {1, 1}, 1, 0.0, {1, 1}},
        {EntityType::FOLLOWER, {1.0, 1.75}, {2, 0.5}, 0, 0.5, {2, 3}},
        {EntityType::INDESTRUCTIBLE_DECORATION, {1.0, 0.5}, {1, 1}, 1, 0.0, {1, 1}},
    };
    ASSERT_EQ(d.entities.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Entity& e = d.entities[i];
        const Want& w = want[i];
        EXPECT_EQ(e.type, w.type) << i;
        EXPECT_EQ(e.pos.x, w.pos.x) << i;
        EXPECT_EQ(e.pos.y, w.pos.y) << i;
        EXPECT_EQ(e.body.scale.x, w.scale.x) << i;
        EXPECT_EQ(e.body.scale.y, w.scale.y) << i;
        EXPECT_EQ(e.sprite.texture_index, w.texture) << i;
        EXPECT_EQ(e.sprite.z, w.z) << i;
        EXPECT_EQ(e.sprite.uv_scale_division.x, w.uv.x) << i;
        EXPECT_EQ(e.sprite.uv_scale_division.y, w.uv.y) << i;
        EXPECT_TRUE(e.body.collides && e.body.simulated && !e.dead) << i;
    }
}

TEST(LevelFile, BadLevelsAreRefusedInOneLineNamingWhere) {
    const std::string csv = "<data encoding=\"csv\">0,0,0,0,0,0</data>";
    // A whole zlib stream. The case that cuts it short takes off the last 8 characters, two full
    // groups of base64, so the text still decodes and what is missing is the end of the stream.
    const std::string raw = base64(deflated(bytes_of(GIDS), 15));
    struct Case {
        const char* file;
        std::string text;
        std::string want;  // after the folder
    };
    const Case cases[] = {
        {"m.tmx", "<map", "m.tmx:1: not readable XML (Error parsing start element tag)"},
        {"m.tmx",
         tmx(csv, EMBEDDED_TILESET,
             " <objectgroup name=\"o\">\n  <object id=\"1\" type=\"ghost\"/>\n </objectgroup>\n"),
         "m.tmx:11: unknown object type 'ghost' (player, pickup, decoration, follower, key, exit, enemy, health or ammo)"},
        {"m.tmx", tmx(csv, EMBEDDED_TILESET, ""), "m.tmx:2: the map has no object of type player"},
        {"m.tmx",
         tmx(csv, EMBEDDED_TILESET,
             " <objectgroup name=\"o\">\n  <object type=\"player\"/>\n  <object type=\"player\"/>\n </objectgroup>\n"),
         "m.tmx:12: a second player (the first is at @/m.tmx:11)"},
        {"m.tmx", tmx("<data encoding=\"csv\">0,0,3,0,0,0</data>"),
         "m.tmx:8: cell (2, 0) holds global tile ID 3, which no tileset has"},
        // A cell is named with its own line, as the editor writes a row a line.
        {"m.tmx", tmx("<data encoding=\"csv\">\n0,0,0,\n0,3,0\n</data>"),
         "m.tmx:10: cell (1, 1) holds global tile ID 3, which no tileset has"},
        {"m.tmx", tmx("<data\n  encoding=\"csv\">\n0,0,0,\n0,3,0\n</data>"),
         "m.tmx:11: cell (1, 1) holds global tile ID 3, which no tileset has"},
        {"m.tmx", tmx("<data encoding=\"csv\">\n0,0,0,\n0,1x,0\n</data>"),
         "m.tmx:10: cell (1, 1) holds \"1x\", which is not a tile ID"},
        {"m.tmx", tmx("<data encoding=\"csv\">\n0,0,0,\n\n0,-1,0\n</data>"),
         "m.tmx:11: cell (1, 1) holds \"-1\", which is not a tile ID"},
        {"m.tmx", tmx("<data encoding=\"csv\">\n0,0,0,\n0,4294967296,0\n</data>"),
         "m.tmx:10: cell (1, 1) holds a tile ID larger than 32 bits"},
        {"m.tmx", tmx("<data encoding=\"csv\">\n0,0,0,\n0 0,0\n</data>"),
         "m.tmx:10: a comma is missing before cell (1, 1)"},
        {"m.tmx", tmx("<data encoding=\"csv\">\n0,0,0,\n0,0,0,\n0\n</data>"),
         "m.tmx:11: the layer's data holds more tiles than the layer"},
        {"m.tmx",
         tmx("<data>\n<tile/>\n<tile/>\n<tile/>\n<tile gid=\"1\"/>\n<tile gid=\"3\"/>\n<tile/>\n</data>"),
         "m.tmx:13: cell (1, 1) holds global tile ID 3, which no tileset has"},
        {"m.tmx", tmx("<data>\n<tile/><tile/><tile/>\n<tile/><tile gid=\"x\"/><tile/>\n</data>"),
         "m.tmx:10: cell (1, 1) holds \"x\", which is not a tile ID"},
        {"m.tmx", tmx("<data encoding=\"base64\">\n" + base64(bytes_of({0, 0, 0, 0, 3, 0})) + "\n</data>"),
         "m.tmx:8: cell (1, 1) holds global tile ID 3, which no tileset has"},
        {"m.tmx", tmx("<data encoding=\"csv\">0,0,0,0,0</data>"),
         "m.tmx:8: the layer's data holds fewer tiles than the layer"},
        {"m.tmx",
         tmx("<data encoding=\"base64\" compression=\"zlib\">" + raw.substr(0, raw.size() - 8) + "</data>"),
         "m.tmx:8: the compressed data is cut short"},
        {"m.tmx", tmx(csv, EMBEDDED_TILESET, PLAYER_LAYER, "width=\"4\" height=\"2\""),
         "m.tmx:7: the layer is 3 x 2, the map 4 x 2"},
        {"m.tmx", tmx(csv, EMBEDDED_TILESET, PLAYER_LAYER, "width=\"4097\" height=\"2\""),
         "m.tmx:2: the map is 4097 x 2 cells; a level is 1 x 1 to 4096 x 4096"},
        {"m.tmx", tmx(csv, EMBEDDED_TILESET, PLAYER_LAYER, "width=\"3\" height=\"2\" infinite=\"1\""),
         "m.tmx:2: an infinite map is not read; make the map fixed-size"},
        {"m.tmx",
         tmx(csv,
             " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" tileheight=\"2\">\n"
             "  <tile id=\"0\"><image width=\"2\" height=\"2\" source=\"gone.png\"/></tile>\n </tileset>\n"),
         "gone.png: No such file or directory (global tile ID 1, named at @/m.tmx:4)"},
        {"m.tmx", tmx(csv, " <tileset firstgid=\"1\" source=\"nowhere.tsx\"/>\n"),
         "m.tmx:3: tileset \"nowhere.tsx\": cannot open: No such file or directory"},
        {"m.tmx", tmx(csv, " <tileset firstgid=\"1\" source=\".\"/>\n"),
         "m.tmx:3: tileset \".\": cannot open: Is a directory"},
        {"m.tmx",
         tmx(csv, EMBEDDED_TILESET,
             " <objectgroup name=\"o\">\n  <object type=\"player\"/>\n  <object type=\"pickup\" x=\"1\"/>\n </objectgroup>\n"),
         "m.tmx:12: a pickup must be a tile object (its sprite is its tile)"},
        {"m.tmj", "{\"type\":\"map\",\n\"width\":", "m.tmj:2: not readable JSON"},
        {"m.tmj", tmj(R"("data":[1,0,2,0,0])"),
         "m.tmj:/layers/0/data: the layer's data holds fewer tiles than the layer"},
        {"m.tmj", tmj(R"("data":[1,0,2,0,0,-1])"),
         "m.tmj:/layers/0/data/5: cell (2, 1) holds -1, which is not a global tile ID"},
        {"m.tmj", tmj(R"("data":[1,0,2,0,3,0])"),
         "m.tmj:/layers/0/data/4: cell (1, 1) holds global tile ID 3, which no tileset has"},
        {"m.tmj", tmj(R"("encoding":"base64","data":")" + base64(bytes_of({0, 0, 0, 0, 3, 0})) + "\""),
         "m.tmj:/layers/0/data: cell (1, 1) holds global tile ID 3, which no tileset has"},
        {"m.tmj", tmj_naming("gone.tsj"),
         "m.tmj:/tilesets/0: tileset \"gone.tsj\": cannot open: No such file or directory"},
        {"m.tmj", tmj(R"("encoding":"base64","compression":"lzma","data":"AAAA")"),
         "m.tmj:/layers/0/data: unknown compression 'lzma' (zlib, gzip or zstd)"},
    };
    for (const Case& c : cases) {
        Fixture f;
        LoadedLevel level;
        std::string error;
        EXPECT_FALSE(f.load(c.file, c.text, level, error)) << c.want;
        // The folder is known only at run time. The table leaves it out at the front and writes @
        // where it comes a second time, to be filled in here.
        std::string want = f.dir.path() + "/" + c.want;
        for (size_t at = want.find('@'); at != std::string::npos; at = want.find('@'))
            want.replace(at, 1, f.dir.path());
        // The whole text is compared and not only its end, so a changed word, line or path fails.
        EXPECT_EQ(error, want);
    }
}

TEST(LevelFile, ImagesAreCheckedAndNoFileCanBlock) {
    Fixture f;
    // Three rows are not a power of two. The tileset built by one_tile gives the size as 2 x 3
    // too, so the picture and its description agree and the height itself is what is refused.
    write_tile_png(f.dir.file("tall.png"), 2, 3, 4);
    f.dir.write("text.png", "not an image");
    // Opening a FIFO to read normally waits until something opens it to write, and nothing here
    // does. A loader that opened it that way would hang the test, so the kind of file has to be
    // found out without waiting.
    ASSERT_EQ(::mkfifo(f.dir.file("fifo.tmx").c_str(), 0644), 0);
    const auto one_tile = [](const char* source) {
        return std::string(
                   " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" tileheight=\"2\">\n"
                   "  <tile id=\"0\"><image width=\"2\" height=\"3\" source=\"") +
               source + "\"/></tile>\n </tileset>\n";
    };
    const std::string csv = "<data encoding=\"csv\">0,0,0,0,0,0</data>";
    LoadedLevel level;
    std::string error;
    EXPECT_FALSE(f.load("m.tmx", tmx(csv, one_tile("tall.png")), level, error));
    // The fault is in the picture but the name is in the map, so the error gives both: the
    // picture's path first, then the ID and the line that asked for it.
    EXPECT_EQ(error, f.dir.file("tall.png") +
                         ": a texture's height must be a power of two, not 3 (global tile ID 1, named at " +
                         f.dir.file("m.tmx") + ":4)");
    // Each picture is tried with a fresh level. The error string is used again, and the exact
    // comparison shows that a new fault replaces the old text and is not added to it.
    LoadedLevel level2;
    EXPECT_FALSE(f.load("m.tmx", tmx(csv, one_tile("text.png")), level2, error));
    EXPECT_EQ(error, f.dir.file("text.png") + ": not a PNG image (global tile ID 1, named at " +
                         f.dir.file("m.tmx") + ":4)");
    LoadedLevel level3;
    EXPECT_FALSE(load_level(f.dir.file("fifo.tmx"), level3, error));
    EXPECT_EQ(error, f.dir.file("fifo.tmx") + ": not a regular file (a FIFO)");
    // A folder can be opened for reading, so it needs a refusal of its own.
    EXPECT_FALSE(load_level(f.dir.path(), level3, error));
    EXPECT_EQ(error, f.dir.path() + ": Is a directory");
}

TEST(LevelFile, SoundsAndMusicAreFilesOfTheLevel) {
    struct Music {
        const char* name;
        std::string bytes;
    };
    // A MOD file has its tag at byte 1080, so 1084 bytes are the fewest that can hold one. Two
    // different tags are tried, to show that more than one is known.
    std::string mod(1084, '\0');
    mod.replace(1080, 4, "M.K.");
    std::string mod8(1084, '\0');
    mod8.replace(1080, 4, "8CHN");
    // Only the openings of files, enough to tell the kind but nothing to play, so a level must
    // load without decoding its music. An MP3 comes twice because it can begin with an ID3 tag or
    // straight with a frame.
    const Music pieces[] = {{"theme.ogg", std::string("OggS\0\x02", 6)},
                            {"theme.mp3", "ID3\x04"},
                            {"theme.mp3", "\xFF\xFB\x90\x00"},
                            {"theme.xm", "Extended Module: tune"},
                            {"theme.mod", mod},
                            {"theme.mod", mod8}};
    for (const Music& m : pieces) {
        Fixture f;
        std::filesystem::create_directories(f.dir.file("s"));
        // The length is given because of the zeros in the middle, at which a plain C string would
        // end.
        const std::string wav = std::string("RIFF\0\0\0\0WAVEfmt ", 16);
        f.dir.write("s/bang.wav", wav);
        f.dir.write(m.name, m.bytes);
        // What follows the prefix sound_ is the sound's name, so sound_shot gives shot. One path
        // has the type file and the other is a plain string; both are read, and both start from
        // the map's folder.
        const std::string props =
            " <properties><property name=\"sound_shot\" type=\"file\" value=\"s/bang.wav\"/>"
            "<property name=\"music\" value=\"" +
            std::string(m.name) + "\"/></properties>\n";
        LoadedLevel level;
        std::string error;
        ASSERT_TRUE(f.load("m.tmx",
                           tmx("<data encoding=\"csv\">0,0,0,0,0,0</data>", props + EMBEDDED_TILESET), level,
                           error))
            << m.name << ": " << error;
        ASSERT_EQ(level.sounds.size(), 1u);
        EXPECT_EQ(level.sounds[0].name, "shot");
        EXPECT_EQ(level.sounds[0].path, f.dir.file("s/bang.wav"));
        // The level holds the file's bytes as they are on disk, zeros included, and so does the
        // music below.
        EXPECT_EQ(level.sounds[0].bytes, wav);
        EXPECT_EQ(level.music.path, f.dir.file(m.name));
        EXPECT_EQ(level.music.bytes, m.bytes);
        // Read with the level, so a recording keeps them and a save of
        // either reloads it.
        const std::vector<std::string> files = {f.dir.file("m.tmx"), f.dir.file("a.png"), f.dir.file("b.png"),
                                                f.dir.file("s/bang.wav"), f.dir.file(m.name)};
        // The sounds follow the pictures, and the music comes last.
        EXPECT_EQ(level.files, files) << m.name;
    }
}
