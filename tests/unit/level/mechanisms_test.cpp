// A level's doors, secret walls, switches, keys and exits as its file gives
// them, and every fault in them refused in one line naming the file.
#include <gtest/gtest.h>

#include <string>

#include "level/level_file.hpp"
#include "support/run_process.hpp"

using namespace rc;
using testsupport::TempDir;

namespace {

// That the level is refused with one line naming the file and ending in want_end.
void check_fault(const char* what, const std::string& text, const char* want_end);

// The path starts at RAYCASTER_SOURCE_DIR and not at the map's folder, so a map written to a
// temporary folder still finds these textures.
std::string image(const char* name) {
    return "<image width=\"64\" height=\"64\" source=\"" + std::string(RAYCASTER_SOURCE_DIR) +
           "/levels/textures/" + name + "\"/>";
}

// Tiles: 1 bricks, 2 a door (with door_props), 3 a secret wall, 4 a switch,
// 5 a coin (the keys' sprite). The walls layer is csv, 5 cells wide and 3 high.
std::string map(const std::string& csv, const std::string& door_props, const std::string& objects,
                const std::string& map_props = "") {
    // The tileset starts at global ID 1, so id 0 here is tile 1 in the csv and id 4 is tile 5. The
    // player stands at 96 / 64 = 1.5 in x and y, the middle of cell (1, 1). The properties and
    // objects are pasted in as raw XML, so a caller passes escaped text, such as &quot; for a
    // quote; an empty string leaves that part out.
    return "<?xml version=\"1.0\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"5\" height=\"3\" "
           "tilewidth=\"64\" tileheight=\"64\">\n <properties>" +
           map_props +
           "</properties>\n <tileset firstgid=\"1\" name=\"t\" tilewidth=\"64\" tileheight=\"64\">\n"
           "  <tile id=\"0\">" +
           image("bricks.png") + "</tile>\n  <tile id=\"1\"><properties>" + door_props + "</properties>" +
           image("door.png") +
           "</tile>\n  <tile id=\"2\"><properties><property name=\"secret\" type=\"bool\" value=\"true\"/>"
           "</properties>" +
           image("stone.png") +
           "</tile>\n  <tile id=\"3\"><properties><property name=\"exit\" type=\"bool\" value=\"true\"/>"
           "</properties>" +
           image("metal.png") + "</tile>\n  <tile id=\"4\">" + image("coin.png") +
           "</tile>\n </tileset>\n <layer name=\"walls\" width=\"5\" height=\"3\"><data encoding=\"csv\">" +
           csv +
           "</data></layer>\n <objectgroup>\n  <object id=\"1\" type=\"player\" x=\"96\" y=\"96\"><point/></object>\n" +
           objects + " </objectgroup>\n</map>\n";
}

// Put in front of a case's own door properties, so that the case changes one thing about a door
// that loads.
const std::string DOOR = "<property name=\"door\" type=\"bool\" value=\"true\"/>";
// A corridor along x with the door at (2, 1): walls above and below it.
const std::string CORRIDOR = "1,1,1,1,1,\n0,0,2,0,4,\n1,1,1,1,1";

// The gid 5 is the coin. The name goes in as it is, and a map may hold several of these although
// each carries the same object id.
std::string key(const char* name) {
    return "  <object id=\"7\" type=\"key\" gid=\"5\" x=\"0\" y=\"128\" width=\"32\" height=\"32\"><properties>"
           "<property name=\"key\" value=\"" +
           std::string(name) + "\"/></properties></object>\n";
}

// A tile object of the type (enemy, health, ammo) with the properties.
std::string thing(const char* type, const std::string& props) {
    // The same place and size as a key's, so that cases differ only in the type and the
    // properties.
    return "  <object id=\"9\" type=\"" + std::string(type) +
           "\" gid=\"5\" x=\"0\" y=\"128\" width=\"32\" height=\"32\"><properties>" + props +
           "</properties></object>\n";
}

// The type is float even for whole numbers, so the loader has to judge the value and not the type:
// 40 is taken as a health, 2.5 is refused.
std::string number(const char* name, const char* value) {
    return "<property name=\"" + std::string(name) + "\" type=\"float\" value=\"" + value + "\"/>";
}

// One map with each kind of mechanism. The middle row has a secret wall at (0, 1), the door at (2,
// 1) and a switch at (4, 1); the keys and the exit area are objects.
TEST(LevelMechanisms, DoorsSecretsSwitchesKeysAndExitsAreReadAsTheFileSaysThem) {
    TempDir dir;
    const std::string m = dir.write(
        "episode-one.tmx",
        map("1,1,1,1,1,\n3,0,2,0,4,\n1,1,1,1,1",
            DOOR +
                "<property name=\"lock\" value=\"silver\"/><property name=\"jamb\" type=\"int\" value=\"1\"/>"
                "<property name=\"open_time\" type=\"float\" value=\"0.5\"/>",
            key("silver") + key("gold") +
                "  <object id=\"8\" type=\"exit\" x=\"192\" y=\"64\" width=\"128\" height=\"64\"/>\n",
            "<property name=\"par\" type=\"float\" value=\"90\"/><property name=\"next\" value=\"two/b.tmx\"/>"));
    LoadedLevel level;
    std::string error;
    // ASSERT and not EXPECT, here and at the sizes below: the checks that follow index into
    // vectors a failed load may leave empty.
    ASSERT_TRUE(load_level(m, level, error)) << error;
    const Mechanisms& mech = level.data.mech;
    ASSERT_EQ(mech.doors.size(), 1u);
    const Door& d = mech.doors[0];
    EXPECT_EQ(d.x, 2);
    EXPECT_EQ(d.y, 1);
    // The door's tile and its jamb are global IDs just as the file writes them, not indexes with 1
    // taken off.
    EXPECT_EQ(d.tile, 2);
    EXPECT_EQ(d.axis, DoorAxis::X) << "walls above and below: the way through runs along x";
    EXPECT_EQ(d.jamb, 1);
    EXPECT_EQ(d.open_time, 0.5f);
    // The file gives open_time but no stay_time, so this one is the default.
    EXPECT_EQ(d.stay_time, DOOR_STAY_TIME);
    EXPECT_EQ(d.phase, DoorPhase::CLOSED);
    // The file names silver, then gold, and the lock names silver again. Sorted and without
    // repeats that is gold at 0 and silver at 1. The lock and the keys hold an index into this
    // list, not the name, which is why the lock below is 1.
    ASSERT_EQ(mech.key_names, (std::vector<std::string>{"gold", "silver"})) << "sorted, each once";
    EXPECT_EQ(d.lock, 1);
    ASSERT_EQ(level.data.entities.size(), 2u);
    // Entities keep the file's order and not that of the names: the silver key, index 1, comes
    // before the gold one, index 0.
    EXPECT_EQ(level.data.entities[0].type, EntityType::KEY);
    EXPECT_EQ(level.data.entities[0].key, 1);
    EXPECT_EQ(level.data.entities[1].key, 0);
    // The two keys are the level's only entities, and each counts as an item.
    EXPECT_EQ(mech.items_total, 2);
    ASSERT_EQ(mech.secrets.size(), 1u);
    EXPECT_EQ(mech.secrets[0].x, 0);
    EXPECT_EQ(mech.secrets[0].tile, 3);
    // Asked by global ID: the property stands on id 3 of the tileset, which is tile 4 in the csv.
    EXPECT_EQ(mech.flags(4), TILE_EXIT);
    ASSERT_EQ(mech.exits.size(), 1u);
    // Pixels divided by the tile size: 192 / 64 = 3, 64 / 64 = 1 and a width of 128 / 64 = 2
    // cells.
    EXPECT_EQ(mech.exits[0].x, 3.0f);
    EXPECT_EQ(mech.exits[0].y, 1.0f);
    EXPECT_EQ(mech.exits[0].w, 2.0f);
    EXPECT_EQ(level.data.name, "episode-one") << "the file's name where the map gives none";
    EXPECT_EQ(level.data.par, 90.0);
    // Taken from the map's own folder. No two/b.tmx was written there and the level still loads,
    // so the next level must not be opened at this point.
    EXPECT_EQ(level.data.next, dir.file("two/b.tmx"));
}

TEST(LevelMechanisms, ADoorAcrossAColumnRunsAlongY) {
    TempDir dir;
    // Walls left and right of the door at (2, 1); open above and below.
    const std::string m = dir.write("m.tmx", map("1,0,0,0,1,\n1,1,2,1,1,\n1,0,0,0,1", DOOR, ""));
    LoadedLevel level;
    std::string error;
    ASSERT_TRUE(load_level(m, level, error)) << error;
    ASSERT_EQ(level.data.mech.doors.size(), 1u);
    // The door's tile is the one used in the corridor and has no property 'axis', so the
    // neighbouring cells alone decide.
    EXPECT_EQ(level.data.mech.doors[0].axis, DoorAxis::Y);
}

TEST(LevelMechanisms, FaultsAreRefusedInOneLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* want;  // the end of the line
    };
    // Apart from the door in the open and the door that is a string, each case is CORRIDOR with
    // DOOR, which loads as it is, plus one fault. The jamb 99 is past the five tiles. The last
    // message says tile 1 for what the csv calls 2, since it names the id within the tileset.
    const Case cases[] = {
        {"a door in the open", map("0,0,0,0,0,\n0,0,2,0,0,\n0,0,0,0,0", DOOR, ""),
         "the door in cell (2, 1) has no clear way through: give it walls on two opposite sides and open cells on "
         "the others, or the property 'axis'"},
        {"another axis", map(CORRIDOR, DOOR + "<property name=\"axis\" value=\"z\"/>", ""),
         "property 'axis' must be \"x\" or \"y\""},
        {"a jamb no tile has",
         map(CORRIDOR, DOOR + "<property name=\"jamb\" type=\"int\" value=\"99\"/>", ""),
         "property 'jamb' must be the global ID of a tile"},
        {"no open time",
         map(CORRIDOR, DOOR + "<property name=\"open_time\" type=\"float\" value=\"0\"/>", ""),
         "property 'open_time' must be above 0 seconds"},
        {"a door that is a string", map(CORRIDOR, "<property name=\"door\" value=\"yes\"/>", ""),
         "property 'door' must be a bool"},
        {"a lock's name with a quote",
         map(CORRIDOR, DOOR + "<property name=\"lock\" value=\"a&quot;b\"/>", ""),
         "a key's name must be 1 to 32 letters, digits, spaces, - or _"},
        {"a key with no name",
         map(CORRIDOR, DOOR,
             "  <object id=\"7\" type=\"key\" gid=\"5\" x=\"0\" y=\"128\" width=\"32\" height=\"32\"/>\n"),
         "a key needs the string property 'key' (its name)"},
        {"an exit with no size",
         map(CORRIDOR, DOOR, "  <object id=\"8\" type=\"exit\" x=\"192\" y=\"64\"/>\n"),
         "an exit needs a width and a height above 0"},
        {"a door that is a secret too",
         map(CORRIDOR, DOOR + "<property name=\"secret\" type=\"bool\" value=\"true\"/>", ""),
         "tile 1 is more than one of door, secret and exit"},
    };
    for (const Case& c : cases) check_fault(c.what, c.text, c.want);
}

TEST(LevelFight, EnemyHealthAndAmmunitionFaultsAreRefusedInOneLine) {
    struct Case {
        const char* what;
        std::string props;
        const char* want;
    };
    // Each row holds the one property of a single enemy in a map that loads without it. Limits are
    // tried just past their edge: a health of 0, a damage of -1, a speed of 101 where 100 is the
    // most. The attack tile 99 is past the five tiles, and 1.5 is no ID at all.
    const Case enemies[] = {
        {"no health", number("health", "0"), "property 'health' must be a whole number from 1 to 1000000"},
        {"half a health", number("health", "2.5"),
         "property 'health' must be a whole number from 1 to 1000000"},
        {"harm below nothing", number("damage", "-1"),
         "property 'damage' must be a whole number from 0 to 1000000"},
        {"walking backwards", number("speed", "-1"), "property 'speed' must be 0 or more"},
        {"faster than anything", number("speed", "101"),
         "property 'speed' must be at most 100 cells a second"},
        {"no range", number("range", "0"), "property 'range' must be above 0"},
        {"a reaction before the sight", number("reaction", "-0.5"), "property 'reaction' must be 0 or more"},
        {"no cooldown", number("cooldown", "0"), "property 'cooldown' must be above 0"},
        {"an attack tile no tileset has", number("attack", "99"),
         "property 'attack' must be the global ID of a tile"},
        {"half a pain tile", number("pain", "1.5"), "property 'pain' must be the global ID of a tile"},
        {"a dead tile that is a string", "<property name=\"dead\" value=\"x\"/>",
         "property 'dead' must be a float, not string"},
    };
    for (const Case& c : enemies) check_fault(c.what, map(CORRIDOR, DOOR, thing("enemy", c.props)), c.want);
    check_fault("a health pickup of nothing", map(CORRIDOR, DOOR, thing("health", number("amount", "0"))),
                "property 'amount' must be a whole number from 1 to 1000000");
    // With no gid the object has no tile, and so nothing to draw the enemy with.
    check_fault("an enemy that is no tile object",
                map(CORRIDOR, DOOR, "  <object id=\"9\" type=\"enemy\" x=\"0\" y=\"128\"/>\n"),
                "an enemy must be a tile object (its sprite is its tile)");
    // The ammunition and the pistol's damage are properties of the map and not of an object, so
    // they go in as the last argument. 100 is one more than may be held.
    check_fault("more rounds than a pistol holds", map(CORRIDOR, DOOR, "", number("ammo", "100")),
                "property 'ammo' must be a whole number from 0 to 99");
    check_fault("a harmless pistol", map(CORRIDOR, DOOR, "", number("pistol_damage", "0")),
                "property 'pistol_damage' must be a whole number from 1 to 1000000");
}

TEST(LevelFight, AnEnemyTakesItsDefaultsAndItsOwnTileForAMissingPose) {
    TempDir dir;
    // Only dead and health are given. Damage, speed, range, reaction and cooldown have to come
    // from the defaults, and the other poses from the object's own tile, gid 5.
    const std::string m = dir.write(
        "m.tmx", map(CORRIDOR, DOOR, thing("enemy", number("dead", "1") + number("health", "40"))));
    LoadedLevel level;
    std::string error;
    ASSERT_TRUE(load_level(m, level, error)) << error;
    ASSERT_EQ(level.data.fight.enemies.size(), 1u);
    const Enemy& e = level.data.fight.enemies[0];
    EXPECT_EQ(e.health, 40);
    EXPECT_EQ(e.damage, 8);
    EXPECT_EQ(e.speed, 2.0);
    EXPECT_EQ(e.range, 8.0);
    EXPECT_EQ(e.reaction, 0.5);
    EXPECT_EQ(e.cooldown, 1.0);
    // Poses are texture indexes, one less than the global ID: 5 becomes 4, and the file's dead = 1
    // becomes 0. An index of 0 is therefore a real pose and must not be read as a missing one.
    EXPECT_EQ(e.stand, 4u) << "the coin, tile 5";
    EXPECT_EQ(e.attack, 4u);
    EXPECT_EQ(e.pain, 4u);
    EXPECT_EQ(e.dead, 0u) << "the bricks, tile 1";
    EXPECT_EQ(level.data.mech.kills_total, 1);
    EXPECT_FALSE(level.data.fight.counts_ammo()) << "no ammo property: the pistol never runs dry";
}

// What stands between the file's name and want_end, the place in the file, is not compared. The
// maps above can so change their layout without a change to the wanted texts.
void check_fault(const char* what, const std::string& text, const char* want_end) {
    SCOPED_TRACE(what);
    {
        TempDir dir;
        const std::string m = dir.write("m.tmx", text);
        LoadedLevel level;
        std::string error;
        EXPECT_FALSE(load_level(m, level, error));
        // A search back from position 0 can match only at the very start, so this asks for the
        // file's name as a prefix.
        EXPECT_EQ(error.rfind(m + ":", 0), 0u) << error;
        const std::string want = want_end;
        // The length is tested first: with an error shorter than want the subtraction would wrap
        // round to a huge position, and compare would throw instead of the check failing.
        EXPECT_TRUE(error.size() >= want.size() &&
                    error.compare(error.size() - want.size(), want.size(), want) == 0)
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
