#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/hitscan.hpp"
#include "simulation/occupancy.hpp"
#include "support/lines.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;

namespace {

struct Placed {
    Vec2 pos;
    Vec2 scale;
    bool dead;
};

struct Shot {
    const char* name;
    std::vector<std::pair<int, int>> walls;
    std::vector<Placed> entities;
    Vec2 player;
    float dir;
    Weapon gun;
    bool altfired;
    bool occupancy_built;  // false: as in the first frame, nothing listed yet
    std::string out;
};

std::string fire(const Shot& s) {
    World w = simtest::open_world();
    for (auto [x, y] : s.walls) simtest::put(w, x, y);
    EntityList ents;
    for (const Placed& p : s.entities) {
        Entity e = simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, p.pos, p.scale);
        e.dead = p.dead;
        ents.push_back(e);
    }
    Player player = simtest::player_at(s.player, s.dir, s.gun);
    if (s.occupancy_built) update_world_occupied_cells(w, ents, player);
    FrameEvents events;
    const std::string out = simtest::stdout_of([&] { player_attack(w, ents, player, s.altfired, events); });
    // A shot said is a shot heard: the player's own, with no place.
    const bool shot = out == testsupport::HITS_LINE || out == testsupport::MISSES_LINE;
    EXPECT_EQ(events.size(), shot ? 1u : 0u) << s.name;
    if (events.size() == 1) {
        EXPECT_EQ(events[0].kind, EventKind::SHOT) << s.name;
        EXPECT_FALSE(events[0].placed) << s.name;
    }
    return out;
}

const std::string HITS = testsupport::HITS_LINE;
const std::string MISSES = testsupport::MISSES_LINE;

}  // namespace

TEST(SimHitscan, ShotOutcomes) {
    // Facing +x (dir 0) along row 6 unless stated. An entity at (6.2, 6.5) has
    // the box {5.7,6,1,1}: its first occupied cell on the row is (5,6), entered
    // at x = 5, and the samples from 5 to 5.95 reach into the box.
    const Vec2 ahead{6.2, 6.5};
    const Shot shots[] = {
        {"no weapon prints nothing", {{8, 6}}, {}, {3.5, 6.5}, 0.0f, Weapon::NONE, false, true, ""},
        {"alternate fire prints nothing", {{8, 6}}, {}, {3.5, 6.5}, 0.0f, Weapon::PISTOL, true, true, ""},
        {"alternate fire of an unknown weapon too", {}, {}, {3.5, 6.5}, 0.0f, Weapon(5), true, true, ""},
        {"unknown weapon",
         {},
         {},
         {3.5, 6.5},
         0.0f,
         Weapon(5),
         false,
         true,
         "ERROR: attempt to fire weapon that has not yet been implemented. (Sprite: assets/missing.png)\n"},
        {"a wall hits, entity in front or not",
         {{8, 6}},
         {{ahead, {1, 1}, false}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         HITS},
        {"nothing in reach misses", {}, {}, {3.5, 6.5}, 0.0f, Weapon::PISTOL, false, true, MISSES},
        {"entity in the first occupied cell",
         {},
         {{ahead, {1, 1}, false}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         HITS},
        {"a dead entity is still hit",
         {},
         {{ahead, {1, 1}, true}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         HITS},
        {"first frame: no occupied cells yet",
         {},
         {{ahead, {1, 1}, false}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         false,
         MISSES},
        // Box {6,6,1,1} covers (5..7, 5..7); the shot is judged at x = 5 and
        // the samples stop at 5.95, short of the box.
        {"only the first occupied cell counts",
         {},
         {{{6.5, 6.5}, {1, 1}, false}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         MISSES},
        {"entity off the line",
         {},
         {{{6.2, 10.5}, {1, 1}, false}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         MISSES},
        // The player at (3.6, 6.2) rounds to cell (4,6), the first cell the
        // shot enters: judged there, nothing holds the samples.
        {"own rounded cell swallows the shot",
         {},
         {{{6.2, 6.2}, {1, 1}, false}},
         {3.6, 6.2},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         MISSES},
        // At (3.4, 6.2) it rounds to its own cell, which the walk skips.
        {"own cell under the player is skipped",
         {},
         {{{6.2, 6.2}, {1, 1}, false}},
         {3.4, 6.2},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         HITS},
        // The far entity is first in the list; the near one holds only the
        // first sample points and must be tested from the start again.
        {"each entity gets the same samples",
         {},
         {{{20.5, 20.5}, {1, 1}, false}, {{3.9, 6.5}, {1, 1}, false}},
         {3.5, 6.5},
         0.0f,
         Weapon::PISTOL,
         false,
         true,
         HITS},
        {"facing down a column",
         {},
         {{{3.5, 12.2}, {1, 1}, false}},
         {3.4, 6.4},
         1.5707963705062866f,
         Weapon::PISTOL,
         false,
         true,
         HITS},
    };
    for (const Shot& s : shots) EXPECT_EQ(fire(s), s.out) << s.name;
}

TEST(SimHitscan, RayHitsReadsTheOccupiedListAsGiven) {
    World w = simtest::open_world();
    EntityList ents{simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {6.2, 6.5})};
    const Vec2 og{3.5, 6.5}, dir{1, 0};
    EXPECT_FALSE(ray_hits(w, og, dir, ents));  // nothing listed
    w.occupied_cells = {185, 185};             // listed twice is fine
    EXPECT_TRUE(ray_hits(w, og, dir, ents));
    w.occupied_cells = {184};  // judged at (4,6): samples 4..4.95
    EXPECT_FALSE(ray_hits(w, og, dir, ents));
    // Indices off the grid name no cell and are passed over.
    w.occupied_cells = {900, 5000, UINT64_MAX, 185};
    EXPECT_TRUE(ray_hits(w, og, dir, ents));
    EXPECT_EQ(w.map()[0], 0);
}

TEST(SimHitscan, TheShotChangesNothing) {
    World w = simtest::open_world();
    EntityList ents{simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {6.2, 6.5})};
    Player p = simtest::player_at({3.5, 6.5}, 0.0f, Weapon::PISTOL);
    update_world_occupied_cells(w, ents, p);
    const std::vector<uint64_t> cells = w.occupied_cells;
    FrameEvents events;
    EXPECT_EQ(simtest::stdout_of([&] { player_attack(w, ents, p, false, events); }), HITS);
    EXPECT_EQ(w.occupied_cells, cells);
    for (MapCell c : w.map()) ASSERT_EQ(c, 0);
    EXPECT_EQ(p.gun, Weapon::PISTOL);
    EXPECT_EQ(p.pos.x, 3.5);
    EXPECT_FALSE(ents[0].dead);
}
