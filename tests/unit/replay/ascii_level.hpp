// Levels drawn as rows of characters, written as Tiled maps, and played
// through the replay tool with a trace: what the tests of doors, keys,
// exits and fights share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json.hpp"
#include "support/run_process.hpp"

namespace asciilevel {

using testsupport::Json;
using testsupport::TempDir;

// '#' wall, 'D' door, 'G' a door locked with the gold key, 'S' secret wall,
// 'X' exit switch, '.' floor, 'P' the player (facing east), 'k' the gold key,
// 'e' an exit one cell large, 'f' a follower; 'E' an enemy, 'h' a health
// pickup, 'a' an ammunition pickup, 'g' the pistol; each object half a cell
// wide, in the middle of its cell.
struct Level {
    std::vector<std::string> rows;
    std::string map_properties;         // <property .../> lines
    std::string door_properties;        // extra properties of the plain door's tile
    std::string enemy_properties = "";  // <property .../> of every enemy
};

inline std::string texture(const char* name) {
    return std::string(RAYCASTER_SOURCE_DIR) + "/levels/textures/" + name;
}

inline std::string tile(int id, const char* image, const std::string& props) {
    return "  <tile id=\"" + std::to_string(id) + "\">" +
           (props.empty() ? "" : "<properties>" + props + "</properties>") +
           "<image width=\"64\" height=\"64\" source=\"" + texture(image) + "\"/></tile>\n";
}

inline std::string tmx(const Level& l) {
    const size_t h = l.rows.size(), w = l.rows[0].size();
    std::string csv, objects;
    int id = 1;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const char c = l.rows[y][x];
            const char* gid = c == '#'   ? "1"
                              : c == 'D' ? "2"
                              : c == 'S' ? "3"
                              : c == 'X' ? "4"
                              : c == 'G' ? "5"
                                         : "0";
            csv += std::string(gid) + (x + 1 == w && y + 1 == h ? "\n" : ",");
            const std::string px = std::to_string(x * 64 + 32), py = std::to_string(y * 64 + 32);
            const std::string left = std::to_string(x * 64 + 16), bottom = std::to_string(y * 64 + 48);
            const std::string n = std::to_string(++id);
            if (c == 'P')
                objects +=
                    "  <object id=\"" + n + "\" type=\"player\" x=\"" + px + "\" y=\"" + py +
                    "\"><properties><property name=\"dir\" type=\"float\" value=\"0\"/></properties><point/></object>\n";
            if (c == 'k')
                objects +=
                    "  <object id=\"" + n + "\" type=\"key\" gid=\"6\" x=\"" + left + "\" y=\"" + bottom +
                    "\" width=\"32\" height=\"32\"><properties><property name=\"key\" value=\"gold\"/></properties></object>\n";
            if (c == 'e')
                objects += "  <object id=\"" + n + "\" type=\"exit\" x=\"" + std::to_string(x * 64) +
                           "\" y=\"" + std::to_string(y * 64) + "\" width=\"64\" height=\"64\"/>\n";
            const auto thing = [&](const char* type, const std::string& props) {
                objects += "  <object id=\"" + n + "\" type=\"" + type + "\" gid=\"6\" x=\"" + left +
                           "\" y=\"" + bottom + "\" width=\"32\" height=\"32\"><properties>" + props +
                           "</properties></object>\n";
            };
            if (c == 'f') thing("follower", "");
            if (c == 'E') thing("enemy", l.enemy_properties);
            if (c == 'h') thing("health", "");
            if (c == 'a') thing("ammo", "");
            if (c == 'g') thing("pickup", "");
        }
    const std::string door = "<property name=\"door\" type=\"bool\" value=\"true\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" tilewidth=\"64\" tileheight=\"64\" infinite=\"0\">\n <properties>\n" + l.map_properties +
           " </properties>\n <tileset firstgid=\"1\" name=\"t\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"6\" "
           "columns=\"0\">\n" +
           tile(0, "bricks.png", "") + tile(1, "door.png", door + l.door_properties) +
           tile(2, "stone.png", "<property name=\"secret\" type=\"bool\" value=\"true\"/>") +
           tile(3, "metal.png", "<property name=\"exit\" type=\"bool\" value=\"true\"/>") +
           tile(4, "wood.png", door + "<property name=\"lock\" value=\"gold\"/>") + tile(5, "coin.png", "") +
           " </tileset>\n <layer id=\"1\" name=\"walls\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\">\n  <data encoding=\"csv\">\n" + csv +
           "</data>\n </layer>\n <objectgroup id=\"2\">\n" + objects + " </objectgroup>\n</map>\n";
}

struct Played {
    std::vector<Json> frames;
    std::string out;
    std::vector<Json> sounds;  // --sounds, a line each
};

// Plays script in the level through the replay tool; every frame's trace line.
inline Played play(const TempDir& dir, const std::string& map, const std::string& script) {
    dir.write("s.script", script);
    const auto r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--level", map, "--trace", "t.jsonl", "--sounds", "sounds.jsonl", "s.script"},
        dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    Played run;
    run.out = r.out;
    for (const std::string& line : testsupport::split_lines(testsupport::read_file(dir.file("sounds.jsonl"))))
        run.sounds.push_back(testsupport::parse_json(line));
    for (const std::string& line : testsupport::split_lines(testsupport::read_file(dir.file("t.jsonl"))))
        run.frames.push_back(testsupport::parse_json(line));
    return run;
}

inline std::string frames(int n, const std::string& keys = "", double dt = 0.05) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "frame " + std::to_string(dt) + (keys.empty() ? "" : " " + keys) + "\n";
    return s;
}

}  // namespace asciilevel
