// Enemies, the pistol's harm, the player's health and ammunition, as the
// replay tool plays them from a level the test draws as rows of characters.
// Every fact checked comes from the drawing and the frame times: where a wall
// hides an enemy, how far it can walk in a second, how many shots kill it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ascii_level.hpp"
#include "support/json.hpp"
#include "support/run_process.hpp"

namespace {

using namespace asciilevel;

std::string prop(const char* name, const std::string& value) {
    return "<property name=\"" + std::string(name) + "\" type=\"float\" value=\"" + value + "\"/>";
}

// An enemy that stands still and does no harm, unless the test says otherwise.
const std::string HARMLESS = prop("speed", "0") + prop("damage", "0");

// An enemy that stands where it is and shoots as soon as it sees the player.
Level shooter(std::vector<std::string> rows, const char* damage, const char* cooldown,
              const std::string& more = "") {
    return Level{std::move(rows), "", "",
                 prop("speed", "0") + prop("damage", damage) + prop("reaction", "0") +
                     prop("cooldown", cooldown) + more};
}

const Json& enemy(const Json& frame, size_t i = 0) { return frame["enemies"][i]; }
std::string state(const Json& frame, size_t i = 0) { return enemy(frame, i)["state"].str; }
double health(const Json& frame) { return frame["health"].num; }
const Json& entity_pos(const Json& frame, size_t i) { return frame["entities"][i]["pos"]; }

std::string run(const Level& l, const std::string& script, Played* out = nullptr) {
    TempDir dir;
    dir.add_assets();
    const std::string map = dir.write("m.tmx", tmx(l));
    Played r = play(dir, map, script);
    if (out) *out = r;
    return testsupport::read_file(dir.file("t.jsonl"));
}

Played played(const Level& l, const std::string& script) {
    Played r;
    run(l, script, &r);
    return r;
}

TEST(Enemies, AnEnemyWaitsUntilItSeesThePlayerOrHearsAShot) {
    // A wall between them at x = 4; the enemy 4 cells from the player.
    const std::vector<std::string> rooms = {
        "#########",  //
        "#P..#.E.#",  //
        "#.......#",  //
        "#########",
    };
    // Stepped to (4.5, 2.5), below and left of the wall, it is in sight.
    const Level l{rooms, "", "", HARMLESS};
    const Played hidden = played(l, frames(40));
    EXPECT_EQ(state(hidden.frames.back()), "wait") << "2 s behind a wall";
    const Played seen = played(l, frames(2) + "pose 4.5 2.5 0 0 -0.66\n" + frames(6));
    EXPECT_EQ(state(seen.frames[1]), "wait");
    EXPECT_EQ(state(seen.frames.back()), "chase");
    // A shot 5 cells away is heard through the wall; one 11 cells away is not.
    const Played heard = played(l, "gun 1\n" + frames(1, "SPACE") + frames(1));
    EXPECT_EQ(state(heard.frames.back()), "chase");
    const Level far{{"###############", "#P..#.......E.#", "###############"}, "", "", HARMLESS};
    const Played unheard = played(far, "gun 1\n" + frames(1, "SPACE") + frames(1));
    EXPECT_EQ(state(unheard.frames.back()), "wait");
}

TEST(Enemies, AnEnemyChasesRoundACorner) {
    // An L: the enemy at the foot of the upright (5.5, 4.5), the player first
    // at its top (5.5, 1.5), in sight, then at the far end of the top row.
    const Level l{
        {"#######", "#P....#", "#####.#", "#####.#", "#####E#", "#######"}, "", "", prop("damage", "0")};
    const Played r = played(
        l, "pose 5.5 1.5 3.14159 0 0.66\n" + frames(6) + "pose 1.5 1.5 0 0 -0.66\n" + frames(100));
    EXPECT_EQ(state(r.frames[5]), "chase");
    // Round the corner and along the top row, stopping a cell short of the player.
    const Json& at = entity_pos(r.frames.back(), 0);
    EXPECT_LT(at[1].num, 2.0) << "in the top row";
    EXPECT_LT(at[0].num, 3.0) << "along it, towards the player";
    EXPECT_GT(at[0].num, 2.0) << "but no nearer than a cell";
}

TEST(Enemies, AnEnemyOpensTheDoorItWalksInto) {
    // Woken by the shot, it walks west from x = 8.5 through the door at x = 5.
    const Level l{{"##########", "#P...D..E#", "##########"}, "", "", prop("damage", "0")};
    const Played r = played(l, "gun 1\n" + frames(1, "SPACE") + frames(120));
    bool opened = false;
    for (const Json& f : r.frames) opened = opened || f["doors"][0]["phase"].num != 0;
    EXPECT_TRUE(opened);
    EXPECT_LT(entity_pos(r.frames.back(), 0)[0].num, 5.0) << "through the doorway";
}

TEST(Enemies, AnEnemyShootsOnlyInSightAndInRange) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool hurt;
    };
    const Case cases[] = {
        {"in sight, 2 cells away", {"#######", "#P.E..#", "#######"}, true},
        {"in sight, 5 cells away, out of its 3", {"########", "#P....E#", "########"}, false},
        {"2 cells away behind a wall", {"#######", "#P#E..#", "#######"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Woken by a shot from a pistol that misses it (facing north, into the wall).
        const Level l = shooter(c.rows, "8", "0.2", prop("range", "3"));
        const Played r = played(l,
                                "gun 1\npose 1.5 1.5 -1.5707964 0.66 0\n" + frames(1, "SPACE") + frames(60));
        EXPECT_EQ(state(r.frames.back()) != "wait", true);
        EXPECT_EQ(health(r.frames.back()) < 100, c.hurt) << health(r.frames.back());
    }
}

TEST(Enemies, ThePistolHurtsTheFirstEnemyAndKillsItAndTheDeadLetThePlayerBy) {
    // Health 25, the pistol 10 a shot: pain, pain, dead.
    const Level l{{"########", "#P..E..#", "########"}, "", "", HARMLESS};
    const std::string shot = frames(1, "SPACE") + frames(9);
    const Played r = played(l, "gun 1\n" + shot + shot + shot + frames(60, "W"));
    EXPECT_NE(r.out.find("Raycast hits"), std::string::npos) << "the shot's line stays";
    EXPECT_EQ(enemy(r.frames[0])["health"].num, 15);
    EXPECT_EQ(state(r.frames[0]), "pain");
    EXPECT_EQ(enemy(r.frames[10])["health"].num, 5);
    EXPECT_EQ(state(r.frames[20]), "dead");
    EXPECT_EQ(r.frames[20]["level"]["kills"].num, 1);
    EXPECT_FALSE(r.frames[20]["entities"][0]["collides"].b);
    EXPECT_GT(r.frames.back()["player"]["pos"][0].num, 5.0) << "walked over the body";
    // A shut door before it keeps it whole; a wall behind it does not shield it.
    const Played shut = played({{"########", "#P.D.E.#", "########"}, "", "", HARMLESS}, "gun 1\n" + shot);
    EXPECT_EQ(enemy(shut.frames[0])["health"].num, 25);
    // pistol_damage sets the harm of a shot.
    const Played strong = played(
        {{"########", "#P..E..#", "########"}, prop("pistol_damage", "30") + "\n", "", HARMLESS},
        "gun 1\n" + shot);
    EXPECT_EQ(state(strong.frames[0]), "dead");
}

TEST(Health, HealthFallsHealsAndAFullPlayerLeavesThePickup) {
    // The enemy hits for 30 from 2 cells; shot dead after a second; then the
    // player backs over the health pickup behind it (x = 2.5).
    const Level l = shooter({"#########", "#.hP.E..#", "#########"}, "30", "0.6", prop("health", "1"));
    const Played r = played(l, "gun 1\n" + frames(20) + frames(1, "SPACE") + frames(60, "S", 0.0166667));
    const double hurt = health(r.frames[20]);
    EXPECT_LT(hurt, 100);
    EXPECT_EQ(static_cast<int>(100 - hurt) % 30, 0) << "whole hits of 30";
    EXPECT_EQ(state(r.frames[20]), "dead");
    EXPECT_EQ(health(r.frames.back()), std::min(100.0, hurt + 25));
    EXPECT_TRUE(r.frames.back()["entities"][0]["dead"].b) << "taken";
    const Played full = played({{"######", "#.hP.#", "######"}, "", "", ""}, frames(60, "S", 0.0166667));
    EXPECT_EQ(health(full.frames.back()), 100);
    EXPECT_FALSE(full.frames.back()["entities"][0]["dead"].b) << "left where it lies";
}

TEST(Health, AtZeroThePlayerDiesAndFireStartsTheLevelAgain) {
    const Level l = shooter({"#######", "#P.E..#", "#######"}, "200", "0.1");
    const Played r = played(l, frames(40) + frames(30, "W") + frames(1, "SPACE") + frames(1));
    size_t died = 0;
    while (died < r.frames.size() && health(r.frames[died]) > 0) ++died;
    ASSERT_LT(died, 40u);
    EXPECT_NE(r.out.find("You died. Press fire or use to try again."), std::string::npos);
    EXPECT_DOUBLE_EQ(r.frames[69]["player"]["pos"][0].num, 1.5) << "no walking when dead";
    const Json& again = r.frames[70];
    EXPECT_EQ(health(again), 100);
    EXPECT_EQ(state(again), "wait");
    EXPECT_DOUBLE_EQ(again["player"]["pos"][0].num, 1.5);
}

TEST(Ammunition, RoundsRunOutAndArePickedUp) {
    // Put on the pistol (5.5), which comes with 2 rounds; ammunition 3 cells behind.
    const Level level{{"########", "#.a.Pg.#", "########"}, prop("ammo", "2") + "\n", "", ""};
    const std::string press = frames(1, "SPACE") + frames(1);
    const Played r = played(level, "pose 5.5 1.5 0 0 -0.66\n" + frames(1) + press + press + press +
                                       frames(60, "S", 0.0166667) + press);
    EXPECT_EQ(r.frames[0]["ammo"].num, 2) << "the pistol's rounds";
    EXPECT_EQ(r.frames[4]["ammo"].num, 0);
    EXPECT_EQ(r.frames[6]["ammo"].num, 0);
    size_t lines = 0;
    for (size_t at = r.out.find("Raycast"); at != std::string::npos; at = r.out.find("Raycast", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << "two rounds, then nothing; the third line after the ammunition";
    EXPECT_EQ(r.frames.back()["ammo"].num, 8 + 0 - 1);
    // Without the map's ammo the pistol never runs dry, and no count is traced.
    const Played free = played({{"######", "#P.E.#", "######"}, "", "", HARMLESS}, "gun 1\n" + press);
    bool counted = false;
    for (const auto& [name, value] : free.frames.back().members) counted = counted || name == "ammo";
    EXPECT_FALSE(counted);
    EXPECT_NE(free.out.find("Raycast"), std::string::npos);
}

// A fight saved halfway and loaded goes on as the saved run did: the
// enemies' health and states, the player's health and rounds and the
// generator's state are all in the save, so the trace from the next frame on
// is the same, with every kernel set.
TEST(Chances, AFightSavedAndLoadedGoesOnTheSame) {
    TempDir dir;
    dir.add_assets();
    // Two shooters that hit by chance, and a pistol with rounds: the player
    // fires and is fired at.
    Level l = shooter({"##########", "#Pg..E..E#", "##########"}, "3", "0.3", prop("health", "200"));
    l.map_properties = "<property name=\"ammo\" type=\"int\" value=\"12\"/>";
    const std::string map = dir.write("m.tmx", tmx(l));
    std::string first, rest;
    for (int i = 1; i <= 160; ++i) {
        const std::string line = std::string("frame 0.0166667") + (i < 20 ? " W" : "") +
                                 (i % 15 == 0 ? " SPACE" : "") + "\n";
        if (i == 81) first += "save " + dir.file("at80.save") + "\n";
        first += line;
        if (i > 80) rest += line;
    }
    dir.write("whole.script", "seed 9\n" + first);
    dir.write("rest.script", rest);
    for (const char* kernels : {"portable", "avx2", "avx512"}) {
        SCOPED_TRACE(kernels);
        const auto whole = testsupport::run_process({RAYCASTER_REPLAY, "--kernels", kernels, "--level", map,
                                                     "--trace", "whole.jsonl", "whole.script"},
                                                    dir.path());
        ASSERT_EQ(whole.status, 0) << whole.err;
        const auto loaded = testsupport::run_process({RAYCASTER_REPLAY, "--kernels", kernels, "--load",
                                                      "at80.save", "--trace", "rest.jsonl", "rest.script"},
                                                     dir.path());
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        const auto a = testsupport::split_lines(testsupport::read_file(dir.file("whole.jsonl")));
        const auto b = testsupport::split_lines(testsupport::read_file(dir.file("rest.jsonl")));
        ASSERT_EQ(a.size(), 160u);
        ASSERT_EQ(b.size(), 80u);
        // The fight was on at the save: hurt on both sides.
        const Json at = testsupport::parse_json(a[79]);
        EXPECT_LT(health(at), 100);
        EXPECT_LT(enemy(at)["health"].num, 200);
        const Json last = testsupport::parse_json(a.back());
        EXPECT_LT(health(last), health(at))
            << "no hit after the save: the generator's state would go untested";
        for (size_t i = 0; i < 80; ++i) EXPECT_EQ(a[80 + i], b[i]) << "frame " << 81 + i;
    }
}

// A fight is heard: the enemy's sight, shot, pain and death come from where
// it stands (4 cells ahead: 1 - 4/30 of the full volume, centred), the
// player's own hurt and shot from the player.
TEST(Enemies, AFightIsHeardFromWhereItHappens) {
    TempDir dir;
    dir.add_assets();
    std::filesystem::copy(std::string(RAYCASTER_SOURCE_DIR) + "/assets/sounds", dir.file("assets/sounds"));
    const std::string map = dir.write("m.tmx",
                                      tmx(shooter({"#########", "#P...E..#", "#########"}, "5", "0.4")));
    const Played r = play(dir, map,
                          "gun 1\n" + frames(30) + frames(1, "SPACE") + frames(20) + frames(1, "SPACE") +
                              frames(20) + frames(1, "SPACE") + frames(20));
    std::set<std::string> heard;
    for (const Json& s : r.sounds) {
        const std::string name = s["sound"].str;
        heard.insert(name);
        const bool enemy = name.rfind("enemy_", 0) == 0;
        if (enemy) {
            EXPECT_NEAR(s["volume"].num, 1.0 - 4.0 / 30.0, 1e-6) << name;
            EXPECT_NEAR(s["pan"].num, 0.0, 1e-6) << name;
        } else {
            EXPECT_EQ(s["volume"].num, 1) << name;
        }
    }
    for (const char* want : {"enemy_sight", "enemy_shot", "enemy_pain", "enemy_death", "player_hurt", "shot"})
        EXPECT_TRUE(heard.count(want)) << want;
}

TEST(Chances, TheSameSeedGivesTheSameFightAndAnotherSeedAnother) {
    // Many shots for 1 from 4 cells: each hits by chance.
    const Level l = shooter({"##########", "#P...E...#", "##########"}, "1", "0.05");
    const std::string fight = frames(100);
    const std::string a = run(l, "seed 5\n" + fight), b = run(l, "seed 5\n" + fight);
    const std::string c = run(l, "seed 6\n" + fight);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(run(l, fight), run(l, fight)) << "the default seed, the same in every run";
}

}  // namespace

namespace {

// Whether the frame drew a rectangle starting with these values (x, y, w, h,
// then red, green, blue and alpha as far as given).
bool drew_rect(const Json& frame, const std::vector<double>& want) {
    for (const Json& d : frame["draws"].arr) {
        if (d[0].str != "rect" || d.size() < want.size() + 1) continue;
        bool same = true;
        for (size_t i = 0; i < want.size() && same; ++i) same = d[i + 1].num == want[i];
        if (same) return true;
    }
    return false;
}

// The HUD of a fight: a health bar 300 pixels wide at full health, 24 from
// the window's bottom-left corner; the view washed red after a hit; red
// over the whole view once dead.
TEST(Health, TheHudShowsTheHealthTheHitAndTheDeath) {
    const Level l = shooter({"#######", "#P.E..#", "#######"}, "30", "0.5");
    const Played r = played(l, frames(80));
    EXPECT_TRUE(drew_rect(r.frames[0], {24, 852, 300, 24, 220, 40, 40}));
    size_t hit = 0;
    while (hit < r.frames.size() && health(r.frames[hit]) == 100) ++hit;
    ASSERT_LT(hit + 1, r.frames.size());
    const Json& next = r.frames[hit + 1];  // drawn from the state the hit left
    EXPECT_TRUE(drew_rect(next, {24, 852, 3 * health(r.frames[hit]), 24}));
    EXPECT_TRUE(drew_rect(next, {0, 0, 1600, 900, 255, 0, 0})) << "the red of the hit";
    ASSERT_EQ(health(r.frames.back()), 0) << "four hits of 30 in 4 s";
    EXPECT_TRUE(drew_rect(r.frames.back(), {0, 0, 1600, 900, 200, 0, 0, 140})) << "dead";
}

}  // namespace
