// Doors, locks and keys, secret walls and exits, as the replay tool plays
// them from a level file the test writes: each level is drawn here as rows of
// characters, and each fact checked is worked out from that drawing and the
// frame times (where a door stands, when it must be open, where a wall must
// stop a walk), never read back from the game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ascii_level.hpp"
#include "support/json.hpp"
#include "support/level_facts.hpp"
#include "support/run_process.hpp"

using testsupport::Json;
using testsupport::TempDir;

namespace {

using namespace asciilevel;

int phase(const Json& frame) { return static_cast<int>(frame["doors"][0]["phase"].num); }
double x_of(const Json& frame) { return frame["player"]["pos"][0].num; }

// A corridor along x with a door in it at x = 5, and the player at x = 3.5
// facing it (1 cell from its face's cell, within reach).
const std::vector<std::string> CORRIDOR = {
    "#########",
    "#..P.D..#",
    "#########",
};

TEST(Doors, ADoorOpensStaysOpenAndClosesOnItsOwnTimes) {
    TempDir dir;
    dir.add_assets();
    const std::string map = dir.write("m.tmx", tmx({CORRIDOR, "", ""}));
    // Frames of 0.05 s: the door slides open over 1 s (20 frames), stays open
    // 4 s (80 frames), then slides shut over 1 s.
    const Played r = play(dir, map, frames(1, "E") + frames(130));
    ASSERT_EQ(r.frames.size(), 131u);
    EXPECT_EQ(phase(r.frames[0]), 1) << "opening from the frame of the use";
    EXPECT_EQ(phase(r.frames[15]), 1);
    EXPECT_NEAR(r.frames[10]["doors"][0]["open"].num, 0.5, 0.06);
    EXPECT_EQ(phase(r.frames[25]), 2) << "wholly open after its open time";
    EXPECT_EQ(phase(r.frames[95]), 2) << "still open within its stay time";
    EXPECT_EQ(phase(r.frames[105]), 3) << "closing once its stay time is over";
    EXPECT_EQ(phase(r.frames[130]), 0) << "shut again";
}

TEST(Doors, AShutDoorStopsAWalkAndAnOpenOneLetsItThrough) {
    TempDir dir;
    dir.add_assets();
    const std::string map = dir.write("m.tmx", tmx({CORRIDOR, "", ""}));
    // Walking east into the shut door: the player stops in front of its cell (x = 5).
    const Played shut = play(dir, map, frames(120, "W", 0.0166667));
    EXPECT_LE(x_of(shut.frames.back()), 4.9);
    EXPECT_GE(x_of(shut.frames.back()), 4.6);
    // Opened first, then walked through: beyond the door's cell.
    const Played open = play(dir, map, frames(1, "E") + frames(25) + frames(40, "W"));
    EXPECT_GT(x_of(open.frames.back()), 6.0);
}

TEST(Doors, ADoorWaitsOpenWhileTheWayThroughIsTaken) {
    TempDir dir;
    dir.add_assets();
    const std::string map = dir.write("m.tmx", tmx({CORRIDOR, "", ""}));
    // Opened, then the player stands in the doorway for 6 s, longer than
    // the stay time: the door waits; put back out of it, it closes.
    const std::string in_doorway = "pose 5.5 1.5 0 0 -0.66\n", outside = "pose 3.5 1.5 0 0 -0.66\n";
    const Played r = play(dir, map,
                          frames(1, "E") + frames(25) + in_doorway + frames(120) + outside + frames(10));
    const Json& standing = r.frames[1 + 25 + 120 - 1];
    EXPECT_DOUBLE_EQ(x_of(standing), 5.5);
    EXPECT_EQ(phase(standing), 2) << "open while the player stands in the doorway";
    EXPECT_EQ(phase(r.frames.back()), 3) << "closing once the doorway is clear";
}

TEST(Doors, AShutDoorStopsTheShotAndAnOpenOneLetsItPass) {
    // The corridor runs off the map's east edge, where a shot meets nothing.
    TempDir dir;
    dir.add_assets();
    const std::string map = dir.write("m.tmx", tmx({{"#########", "#..P.D...", "#########"}, "", ""}));
    const Played shut = play(dir, map, "gun 1\n" + frames(1, "SPACE"));
    EXPECT_NE(shut.out.find("Raycast hits"), std::string::npos) << shut.out;
    const Played open = play(dir, map, "gun 1\n" + frames(1, "E") + frames(25) + frames(1, "SPACE"));
    EXPECT_NE(open.out.find("Raycast MISSES"), std::string::npos) << open.out;
}

TEST(Doors, ALockedDoorOpensOnlyWithItsKey) {
    TempDir dir;
    dir.add_assets();
    // The key lies behind the player (west); the locked door is east.
    const std::string map = dir.write("m.tmx", tmx({{"#########", "#.k.PG..#", "#########"}, "", ""}));
    const Played without = play(dir, map, frames(1, "E") + frames(30));
    EXPECT_EQ(phase(without.frames.back()), 0);
    EXPECT_NE(without.out.find("The door is locked: it needs the gold key."), std::string::npos)
        << without.out;
    EXPECT_EQ(without.frames.back()["keys"].size(), 0u);
    // Back over the key, then forward to the door again.
    const Played with = play(dir, map, frames(40, "S") + frames(40, "W") + frames(1, "E") + frames(30));
    EXPECT_EQ(with.frames.back()["keys"].size(), 1u);
    EXPECT_EQ(with.frames.back()["keys"][0].str, "gold");
    EXPECT_NE(with.out.find("Picked up the gold key."), std::string::npos) << with.out;
    EXPECT_EQ(phase(with.frames.back()), 2) << "opened with the key, x = " << x_of(with.frames.back());
}

TEST(SecretWalls, ASecretWallMovesTwoCellsOrStopsShortOfAWall) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        double end_x;  // where its near corner must stop
    };
    const Case cases[] = {
        {"two cells free ahead", {"##########", "#.P.S...##", "##########"}, 6.0},
        {"one cell free ahead", {"#######", "#.P.S.#", "#######"}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.add_assets();
        const std::string map = dir.write("m.tmx", tmx({c.rows, "", ""}));
        // Up to it (it stands at x = 4, the player at 2.5), then use, then wait 3 s.
        const Played r = play(dir, map, frames(1, "E") + frames(60));
        const Json& last = r.frames.back();
        EXPECT_TRUE(last["secrets"][0]["found"].b);
        EXPECT_DOUBLE_EQ(last["secrets"][0]["at"][0].num, c.end_x);
        EXPECT_EQ(last["level"]["secrets_found"].num, 1);
        EXPECT_NE(r.out.find("You found a secret."), std::string::npos);
        // Halfway through its first cell after half a second.
        EXPECT_NEAR(r.frames[10]["secrets"][0]["at"][0].num, 4.5, 0.06);
        // The player can now walk up to where it stopped.
        const Played walk = play(dir, map, frames(1, "E") + frames(60) + frames(120, "W", 0.0166667));
        EXPECT_LE(x_of(walk.frames.back()), c.end_x - 0.1);
        EXPECT_GE(x_of(walk.frames.back()), c.end_x - 0.4);
    }
}

TEST(Exits, AnExitEndsTheLevelAndFireGoesOnToTheNext) {
    TempDir dir;
    dir.add_assets();
    // The first level's exit is two cells east; the second is a wider room.
    const std::string second = dir.write(
        "two.tmx", tmx({{"#######", "#.....#", "#..P..#", "#.....#", "#######"}, "", ""}));
    (void)second;
    const std::string first = dir.write(
        "one.tmx",
        tmx({{"#######", "#.P.e.#", "#######"},
             "  <property name=\"next\" value=\"two.tmx\"/>\n  <property name=\"name\" value=\"The Way In\"/>\n",
             ""}));
    const Played r = play(dir, first, frames(40, "W") + frames(5) + frames(1, "SPACE") + frames(3));
    bool ended = false;
    size_t ended_at = 0;
    for (size_t i = 0; i < r.frames.size() && !ended; ++i)
        if (r.frames[i].size() && r.frames[i]["level"]["ended"].b) {
            ended = true;
            ended_at = i;
        }
    ASSERT_TRUE(ended);
    // It ended as the player reached x = 4 (the exit's cell).
    EXPECT_GE(x_of(r.frames[ended_at]), 4.0);
    EXPECT_LT(x_of(r.frames[ended_at]), 4.3);
    // The world stood still over the end screen: the walk went no further.
    EXPECT_EQ(x_of(r.frames[44]), x_of(r.frames[ended_at]));
    // After fire, the next level, from its own start (3.5, 2.5), not ended.
    const Json& after = r.frames.back();
    EXPECT_DOUBLE_EQ(x_of(after), 3.5);
    EXPECT_DOUBLE_EQ(after["player"]["pos"][1].num, 2.5);
}

TEST(Exits, UseOnASwitchEndsTheLevel) {
    TempDir dir;
    dir.add_assets();
    const std::string map = dir.write("m.tmx", tmx({{"#####", "#.PX#", "#####"}, "", ""}));
    const Played r = play(dir, map, frames(2) + frames(1, "E") + frames(2));
    EXPECT_FALSE(r.frames[1]["level"]["ended"].b);
    EXPECT_TRUE(r.frames[2]["level"]["ended"].b);
}

// A door is heard where it is: quieter with its distance (silent at the fog
// distance, 30 cells here), from ahead when ahead, and from the side it lies
// on once the player has turned from it. Facing east, the screen's right is
// the map's -y (the camera plane points there).
TEST(Doors, ADoorIsHeardFromWhereItIs) {
    TempDir dir;
    dir.add_assets();
    // Our own sounds, where the tool looks for them: in the start folder's assets/.
    std::filesystem::copy(std::string(RAYCASTER_SOURCE_DIR) + "/assets/sounds", dir.file("assets/sounds"));
    const std::string map = dir.write(
        "m.tmx",
        tmx({{"#########", "#.......#", "#....#..#", "#..P.D..#", "#....#..#", "#.......#", "#########"},
             "",
             ""}));
    struct Side {
        const char* pose;
        double pan;  // where the closing door is heard from
    };
    const Side sides[] = {{"pose 5.5 5.5 0 0 -0.66\n", 1.0}, {"pose 5.5 1.5 0 0 -0.66\n", -1.0}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.pose);
        const Played r = play(dir, map, frames(1, "E") + frames(1) + side.pose + frames(120));
        ASSERT_EQ(r.sounds.size(), 2u);
        // Opened from 2 cells away, straight ahead.
        EXPECT_EQ(r.sounds[0]["sound"].str, "door_open");
        EXPECT_EQ(r.sounds[0]["frame"].num, 1);
        EXPECT_NEAR(r.sounds[0]["volume"].num, 1.0 - 2.0 / 30.0, 1e-6);
        EXPECT_NEAR(r.sounds[0]["pan"].num, 0.0, 1e-6);
        // Shut on its own 5 s later, 2 cells to one side.
        EXPECT_EQ(r.sounds[1]["sound"].str, "door_close");
        EXPECT_NEAR(r.sounds[1]["volume"].num, 1.0 - 2.0 / 30.0, 1e-6);
        EXPECT_NEAR(r.sounds[1]["pan"].num, side.pan, 1e-6);
    }
}

// The player's own sounds (a key taken, a locked door tried from where the
// player stands, the level's end) and a secret wall's, heard from the wall.
TEST(Exits, ALevelsEventsAreHeardInOrder) {
    TempDir dir;
    dir.add_assets();
    std::filesystem::copy(std::string(RAYCASTER_SOURCE_DIR) + "/assets/sounds", dir.file("assets/sounds"));
    // West: the gold key; east: a locked door; the exit beyond the secret wall south is not reached.
    const std::string map = dir.write("m.tmx", tmx({{"#########", "#.k.PG..#", "#########"}, "", ""}));
    const Played r = play(dir, map, frames(1, "E") + frames(40, "S", 0.0166667) + frames(2));
    std::vector<std::string> names;
    for (const Json& s : r.sounds) names.push_back(s["sound"].str);
    EXPECT_EQ(names, (std::vector<std::string>{"door_locked", "key"}));
    ASSERT_EQ(r.sounds.size(), 2u);
    // The locked door, its centre 1 cell ahead; the key, the player's own.
    EXPECT_NEAR(r.sounds[0]["volume"].num, 1.0 - 1.0 / 30.0, 1e-6);
    EXPECT_EQ(r.sounds[1]["volume"].num, 1);
    EXPECT_EQ(r.sounds[1]["pan"].num, 0);

    const std::string secret = dir.write("s.tmx", tmx({{"######", "#P.S.#", "######"}, "", ""}));
    const Played pushed = play(dir, secret, frames(1, "E"));
    ASSERT_EQ(pushed.sounds.size(), 1u);
    EXPECT_EQ(pushed.sounds[0]["sound"].str, "secret");
    EXPECT_NEAR(pushed.sounds[0]["volume"].num, 1.0 - 2.0 / 30.0, 1e-6);

    const std::string exit = dir.write("x.tmx", tmx({{"#####", "#.PX#", "#####"}, "", ""}));
    const Played ended = play(dir, exit, frames(1, "E"));
    ASSERT_EQ(ended.sounds.size(), 1u);
    EXPECT_EQ(ended.sounds[0]["sound"].str, "exit");
}

// The kept recording of a run through the episode's first level, made in the
// window: it takes the gold key, opens the gold door, reaches the exit, and
// fire goes on to the second level, whose start its file gives.
TEST(Exits, TheKeptRunThroughTheFirstLevelFinishesIt) {
    TempDir dir;
    const auto r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--trace", dir.file("t.jsonl"), "tests/recordings/gate_run.script"},
        RAYCASTER_SOURCE_DIR);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = testsupport::split_lines(testsupport::read_file(dir.file("t.jsonl")));
    bool key = false, ended = false;
    for (const std::string& line : lines) {
        const Json f = testsupport::parse_json(line);
        if (f.size() == 0 || f["draws"].size() == 0) continue;
        for (const auto& [name, value] : f.members) {
            if (name == "keys" && value.size() == 1 && value[0].str == "gold") key = true;
            if (name == "level" && value["ended"].b) ended = true;
        }
    }
    EXPECT_TRUE(key) << "the gold key was never taken";
    EXPECT_TRUE(ended) << "the exit was never reached";
    const testsupport::MapFacts second = testsupport::read_map_facts(std::string(RAYCASTER_SOURCE_DIR) +
                                                                     "/levels/episode/2-cellars.tmx");
    const Json last = testsupport::parse_json(lines.back());
    for (const testsupport::MapObject& o : second.objects)
        if (o.type == "player") {
            EXPECT_EQ(last["player"]["pos"][0].num, o.x / second.tile_w);
            EXPECT_EQ(last["player"]["pos"][1].num, o.y / second.tile_h);
        }
}

}  // namespace
