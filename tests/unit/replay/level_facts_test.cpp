// The levels as the real replay tool plays them, held to what their files
// say (read here on the test's own): every example level, and one written
// here with its walls where this test puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/level_facts.hpp"
#include "support/run_process.hpp"

namespace {

using testsupport::TempDir;

std::string source(const std::string& path) { return std::string(RAYCASTER_SOURCE_DIR) + "/" + path; }

void expect_facts(const std::string& map) {
    TempDir work;
    const testsupport::MapFacts facts = testsupport::read_map_facts(map);
    for (const std::string& fault :
         testsupport::check_level_facts(facts, map, RAYCASTER_REPLAY, RAYCASTER_SOURCE_DIR, work.path()))
        ADD_FAILURE() << fault;
}

}  // namespace

TEST(LevelFacts, EveryExampleLevelIsPlayedAsItsFileSays) {
    int levels = 0;
    for (const char* folder : {"levels", "levels/episode"})
        for (const auto& entry : std::filesystem::directory_iterator(source(folder))) {
            if (entry.path().extension() != ".tmx") continue;
            SCOPED_TRACE(entry.path().string());
            expect_facts(entry.path().string());
            ++levels;
        }
    EXPECT_GE(levels, 5);
}

// A room of 10 x 8 with a wall across it at x = 7 (stone, where the border
// is bricks), the player facing it from (2.5, 3.5), a decoration and a
// pickup out of the way.
TEST(LevelFacts, ALevelWrittenHereHasItsWallsWhereTheTestPutThem) {
    TempDir dir;
    std::string csv;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool border = x == 0 || y == 0 || x == 9 || y == 7;
            const bool across = x == 7 && y >= 1 && y <= 5;
            csv += std::to_string(border ? 1 : across ? 2 : 0) + (x == 9 && y == 7 ? "\n" : ",");
        }
    const std::string textures = source("levels/textures/");
    const std::string map = dir.write(
        "room.tmx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"10\" height=\"8\" "
        "tilewidth=\"64\" tileheight=\"64\" infinite=\"0\">\n"
        " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"3\" columns=\"0\">\n"
        "  <tile id=\"0\"><image width=\"64\" height=\"64\" source=\"" +
            textures + "bricks.png\"/></tile>\n" +
            "  <tile id=\"1\"><image width=\"64\" height=\"64\" source=\"" + textures +
            "stone.png\"/></tile>\n" + "  <tile id=\"2\"><image width=\"64\" height=\"64\" source=\"" +
            textures + "coin.png\"/></tile>\n" +
            " </tileset>\n"
            " <layer id=\"1\" name=\"walls\" width=\"10\" height=\"8\">\n"
            "  <data encoding=\"csv\">\n" +
            csv +
            "</data>\n"
            " </layer>\n"
            " <objectgroup id=\"2\" name=\"things\">\n"
            "  <object id=\"1\" type=\"player\" x=\"160\" y=\"224\"><point/></object>\n"
            "  <object id=\"2\" type=\"decoration\" gid=\"3\" x=\"256\" y=\"448\" width=\"64\" height=\"64\"/>\n"
            "  <object id=\"3\" type=\"pickup\" gid=\"3\" x=\"448\" y=\"128\" width=\"32\" height=\"32\"/>\n"
            " </objectgroup>\n"
            "</map>\n");
    const testsupport::MapFacts facts = testsupport::read_map_facts(map);
    ASSERT_EQ(facts.at(7, 3), 2);
    ASSERT_EQ(facts.tiles.at(2), textures + "stone.png");
    expect_facts(map);
}
