#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "simulation/occupancy.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
const Vec2 OFF_MAP{-5.0, -5.0};  // a player position that adds no cell

std::vector<uint64_t> occupancy(const EntityList& ents, Vec2 player_pos) {
    World w = simtest::open_world();
    update_world_occupied_cells(w, ents, simtest::player_at(player_pos));
    return w.occupied_cells;
}

Entity box_at(Vec2 pos, Vec2 scale = {1, 1}) {
    return simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, pos, scale);
}

}  // namespace

TEST(SimOccupancy, PlayerCellIsTheRoundedPosition) {
    struct Case {
        Vec2 pos;
        std::vector<uint64_t> want;
    };
    const Case cases[] = {
        {{3, 6}, {183}},       {{3.6, 6.2}, {184}},  // rounds to the cell on the right
        {{3.5, 6.5}, {214}},                         // halves round away from zero
        {{29.4, 29.4}, {899}}, {{-0.4, 5}, {150}},   // rounds to -0, which is column 0
        {{29.5, 5}, {}},                             // x rounds to 30: inside the square, no cell
        {{5, 29.5}, {}},       {{29.6, 29.9}, {}},  {{-0.5, 5}, {}}, {{31, 5}, {}},
        {{NaN, 5}, {}},        {{5, INF}, {}},      {{-INF, 5}, {}}, {{1e300, 1e300}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(occupancy({}, c.pos), c.want) << "player (" << c.pos.x << ", " << c.pos.y << ")";
}

TEST(SimOccupancy, EntityBoxesCoverTheCellsHoldingTheirCorners) {
    struct Case {
        const char* name;
        EntityList ents;
        std::vector<uint64_t> want;
    };
    Entity dead = box_at({2, 3});
    dead.dead = true;
    dead.body.collides = false;
    Entity pickup = simtest::entity(EntityType::PICKUP, {2, 3});
    const Case cases[] = {
        {"unit box on the grid point (2,3)", {box_at({2, 3})}, {61, 62, 91, 92}},
        {"unit box aligned to cell (5,5)",
         {box_at({5.5, 5.5})},
         {124, 125, 126, 154, 155, 156, 184, 185, 186}},
        {"two entities on the same cells", {box_at({2, 3}), box_at({2.2, 3})}, {61, 62, 91, 92}},
        {"ascending whatever the list order",
         {box_at({20, 20}), box_at({2, 3})},
         {61, 62, 91, 92, 589, 590, 619, 620}},
        // {9,9,3,3}: only the four cells around each corner; (10,10) inside
        // the box and (10,9) under its edge are not listed.
        {"box larger than a cell",
         {box_at({10.5, 10.5}, {3, 3})},
         {248, 249, 251, 252, 278, 279, 281, 282, 338, 339, 341, 342, 368, 369, 371, 372}},
        {"dead, non-colliding entities still occupy", {dead}, {61, 62, 91, 92}},
        {"any type occupies", {pickup}, {61, 62, 91, 92}},
        {"rounded position off the map marks nothing", {box_at({-0.6, 5}, {2, 2})}, {}},
        // Rounded x of 30 is inside the map square; the box stays on the grid.
        {"rounded x of 30", {box_at({29.6, 10.5})}, {299, 329, 359}},
        {"NaN position", {box_at({NaN, 5})}, {}},
        {"infinite position", {box_at({5, INF})}, {}},
        {"NaN size", {box_at({5, 5}, {NaN, NaN})}, {}},
        {"a point-sized box in a cell", {box_at({2.5, 3.5}, {0, 0})}, {92}},
        // Its intersection with cell (0,0) is {0,0,0,0}, which equals ZERO.
        {"a point-sized box at the origin", {box_at({0, 0}, {0, 0})}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(occupancy(c.ents, OFF_MAP), c.want) << c.name;
}

TEST(SimOccupancy, PlayerCellIsAppendedLastWithoutADuplicateTest) {
    EXPECT_EQ(occupancy({box_at({2, 3})}, {2.2, 3.2}), (std::vector<uint64_t>{61, 62, 91, 92, 92}));
    EXPECT_EQ(occupancy({box_at({20, 20})}, {3, 6}), (std::vector<uint64_t>{589, 590, 619, 620, 183}));
}

TEST(SimOccupancy, RebuildStartsAfreshAndKeepsTheStorage) {
    World w = simtest::open_world();
    EntityList ents{box_at({2, 3}), box_at({10.5, 10.5}, {3, 3})};
    update_world_occupied_cells(w, ents, simtest::player_at({3, 6}));
    ASSERT_EQ(w.occupied_cells.size(), 21u);
    const uint64_t* storage = w.occupied_cells.data();
    const size_t capacity = w.occupied_cells.capacity();

    EntityList fewer{box_at({5, 7})};
    update_world_occupied_cells(w, fewer, simtest::player_at({3, 6}));
    EXPECT_EQ(w.occupied_cells, (std::vector<uint64_t>{184, 185, 214, 215, 183}));
    EXPECT_EQ(w.occupied_cells.data(), storage);
    EXPECT_EQ(w.occupied_cells.capacity(), capacity);
}

namespace {

// The occupancy as it was first written: every cell against every entity,
// in cell order. The rebuild must list exactly these cells.
std::vector<uint64_t> every_cell_against_every_entity(const EntityList& entities, const Player& player) {
    std::vector<uint64_t> cells;
    for (int y = 0; y < MAP_SIZE; ++y) {
        for (int x = 0; x < MAP_SIZE; ++x) {
            const Rect cell{static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f};
            const uint64_t index = static_cast<uint64_t>(cell_index(x, y, MAP_SIZE));
            for (const Entity& e : entities) {
                if (!MAP_RECT.contains(round(e.pos))) continue;
                if (cell.intersection(e.body.centred_box(e.pos)) == ZERO) continue;
                if (std::find(cells.begin(), cells.end(), index) != cells.end()) continue;
                cells.push_back(index);
            }
        }
    }
    const Vec2 rounded = round(player.pos);
    if (MAP_RECT.contains(rounded) && rounded.x != MAP_SIZE && rounded.y != MAP_SIZE)
        cells.push_back(static_cast<uint64_t>(
            cell_index(static_cast<int>(rounded.x), static_cast<int>(rounded.y), MAP_SIZE)));
    return cells;
}

// Coordinates that are ordinary, on cell edges, just beside them, at the
// map's rim, and not numbers at all.
double awkward_coordinate(std::mt19937_64& rng) {
    const double specials[] = {0.0,  -0.0,  30.0,  29.5, -0.5, 1e-300, -1e-300,      4.9e-324,
                               1e30, -1e30, 1e300, NaN,  INF,  -INF,   2147483648.0, -2147483649.0};
    std::uniform_real_distribution<double> any(-3.0, 33.0);
    switch (rng() % 5) {
        case 0: return specials[rng() % std::size(specials)];
        case 1: return static_cast<double>(static_cast<int>(rng() % 36) - 3);  // on an edge
        case 2:
            return std::nextafter(static_cast<double>(static_cast<int>(rng() % 32)), rng() % 2 ? 1e9 : -1e9);
        case 3: return static_cast<int>(rng() % 32) + 0.5;
        default: return any(rng);
    }
}

// Sizes from nothing to a million cells, negative, and not numbers.
double awkward_size(std::mt19937_64& rng) {
    const double specials[] = {0.0, -0.0, 1.0, 2.0, 1e6, -1e6, -1.0, 1e-45, 1e39, NaN, INF, -INF, 60.0};
    std::uniform_real_distribution<double> any(0.0, 4.0);
    switch (rng() % 4) {
        case 0: return specials[rng() % std::size(specials)];
        case 1: return static_cast<double>(rng() % 5);
        default: return any(rng);
    }
}

}  // namespace

// Every tenth round has many entities, so that the lists are both short
// enough for the rebuild's sort by insertion and long enough for its radix
// sort.
TEST(SimOccupancy, ListsTheSameCellsAsTestingEveryCellOnRandomLists) {
    std::mt19937_64 rng(20261222);
    int long_lists = 0;
    for (int round_no = 0; round_no < 3000; ++round_no) {
        EntityList ents;
        const size_t n = round_no % 10 == 0 ? 40 + rng() % 40 : rng() % 9;
        for (size_t i = 0; i < n; ++i) {
            Entity e = box_at({awkward_coordinate(rng), awkward_coordinate(rng)},
                              {awkward_size(rng), awkward_size(rng)});
            e.dead = rng() % 4 == 0;
            ents.push_back(e);
        }
        const Player player = simtest::player_at({awkward_coordinate(rng), awkward_coordinate(rng)});
        World w = simtest::open_world();
        update_world_occupied_cells(w, ents, player);
        ASSERT_EQ(w.occupied_cells, every_cell_against_every_entity(ents, player)) << "round " << round_no;
        if (w.occupied_cells.size() > 100) ++long_lists;
    }
    EXPECT_GT(long_lists, 100);
}

// The rebuild remembers the last frame's boxes and re-tests only those that
// moved: frame after frame of a world kept from the start, with a few, none,
// most or all of the entities moving (to awkward places too), the list
// growing and shrinking, must list what a fresh world lists.
TEST(SimOccupancy, AWorldKeptFromFrameToFrameListsWhatAFreshOneLists) {
    std::mt19937_64 rng(20261225);
    World kept = simtest::open_world();
    EntityList ents;
    for (int i = 0; i < 40; ++i)
        ents.push_back(box_at({1.0 + (i * 7) % 28, 1.0 + (i * 11) % 28}, {awkward_size(rng), 1.0}));
    for (int frame = 0; frame < 2000; ++frame) {
        const int kind = static_cast<int>(rng() % 8);
        const size_t movers = kind == 0   ? 0
                              : kind == 1 ? ents.size()
                              : kind == 2 ? ents.size() / 2
                                          : rng() % 4;
        for (size_t k = 0; k < movers && !ents.empty(); ++k) {
            Entity& e = ents[rng() % ents.size()];
            if (rng() % 6 == 0)
                e.pos = {awkward_coordinate(rng), awkward_coordinate(rng)};
            else if (rng() % 8 == 0)
                e.body.scale = {awkward_size(rng), awkward_size(rng)};
            else
                e.pos = {e.pos.x + (static_cast<int>(rng() % 9) - 4) * 0.25, e.pos.y + 0.5};
        }
        if (rng() % 50 == 0) ents.push_back(box_at({awkward_coordinate(rng), 4.0}));
        if (rng() % 50 == 0 && !ents.empty()) ents.pop_back();
        const Player player = simtest::player_at({3, 6});
        update_world_occupied_cells(kept, ents, player);
        World fresh = simtest::open_world();
        update_world_occupied_cells(fresh, ents, player);
        ASSERT_EQ(kept.occupied_cells, fresh.occupied_cells) << "frame " << frame;
    }
}

TEST(SimOccupancy, ANewSizeOfTheGridTestsEveryBoxAgain) {
    World w = simtest::open_world();
    const EntityList ents{box_at({2, 3}), box_at({40, 3})};
    update_world_occupied_cells(w, ents, simtest::player_at({-5, -5}));
    EXPECT_EQ(w.occupied_cells, (std::vector<uint64_t>{61, 62, 91, 92}));
    w.resize(64, 8);
    update_world_occupied_cells(w, ents, simtest::player_at({-5, -5}));
    EXPECT_EQ(w.occupied_cells, (std::vector<uint64_t>{2 * 64 + 1, 2 * 64 + 2, 2 * 64 + 39, 2 * 64 + 40,
                                                       3 * 64 + 1, 3 * 64 + 2, 3 * 64 + 39, 3 * 64 + 40}));
}
