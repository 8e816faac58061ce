// A level's minimap: fitted whole into the window, or following the player at
// a readable scale when the level is too large to read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/minimap.hpp"
#include "headless/headless.hpp"
#include "model/frame.hpp"

using namespace rc;
using headless::DrawKind;

namespace {

World sized(int32_t w, int32_t h) {
    World world;
    world.resize(w, h);
    return world;
}

Player at(Vec2 pos) {
    Player p{};
    p.pos = pos;
    p.dir = 0.0f;
    p.camera_plane = {0.0, -0.66};
    return p;
}

}  // namespace

TEST(LevelMinimap, SmallLevelsFitTheWindowCentredLargeOnesFollowThePlayer) {
    struct Case {
        const char* name;
        int32_t w, h;
        Vec2 player;
        MinimapFit want;
    };
    const Case cases[] = {
        {"64 x 64: 900 / 64 = 14 pixels, centred", 64, 64, {5, 5}, {14, 352, 2}},
        {"wide: the width decides", 400, 10, {5, 5}, {MIN_READABLE, 0, 410}},
        {"one cell", 1, 1, {0.5, 0.5}, {900, 350, 0}},
        {"4096 x 4096, player in the middle",
         4096,
         4096,
         {2048, 2048},
         {MIN_READABLE, 800 - 2048 * 8, 450 - 2048 * 8}},
        {"4096 x 4096, player at a corner: the map stops at its edge",
         4096,
         4096,
         {1, 1},
         {MIN_READABLE, 0, 0}},
        {"4096 x 4096, far corner",
         4096,
         4096,
         {4095.5, 4095.5},
         {MIN_READABLE, 1600 - 4096 * 8, 900 - 4096 * 8}},
    };
    for (const Case& c : cases) {
        const MinimapFit f = minimap_fit(sized(c.w, c.h), at(c.player));
        EXPECT_EQ(f.scale, c.want.scale) << c.name;
        EXPECT_EQ(f.origin_x, c.want.origin_x) << c.name;
        EXPECT_EQ(f.origin_y, c.want.origin_y) << c.name;
    }
}

TEST(LevelMinimap, DrawsOnlyTheCellsInTheWindowThenTheMarkerAndLines) {
    World w = sized(4096, 4096);
    for (int64_t i = 0; i < 4096; ++i) w.set(i, 2048, 5);  // a row of walls through the middle
    const Player p = at({2048.5, 2050.5});
    headless::clear_draws();
    draw_level_minimap(w, p);
    const auto& d = headless::draws();
    const MinimapFit f = minimap_fit(w, p);
    int cells = 0;
    for (size_t i = 0; i + 3 < d.size(); ++i) {
        ASSERT_EQ(d[i].kind, DrawKind::RECT);
        EXPECT_EQ(d[i].v[1], f.origin_y + 2048 * 8);
        EXPECT_GT(d[i].v[0], -8);
        EXPECT_LT(d[i].v[0], WINDOW_WIDTH);
        ++cells;
    }
    EXPECT_EQ(cells, 1600 / 8 + 1);  // the window's width of cells, a part cell included
    ASSERT_GE(d.size(), 3u);
    const auto& marker = d[d.size() - 3];
    EXPECT_EQ(marker.kind, DrawKind::RECT);
    EXPECT_EQ(marker.v[0], 799);  // the player at the window's centre, less the design's 0.1
    const auto& facing = d[d.size() - 2];
    EXPECT_EQ(facing.kind, DrawKind::LINE);
    EXPECT_EQ(facing.v[2] - facing.v[0], 16);  // two cells of 8 pixels along +x
    headless::clear_draws();
}

namespace {

// The rectangles of the last draws, as x, y, width, height, with their colour.
struct Box {
    int x, y, w, h;
    Color c;
    bool operator==(const Box& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h && c.r == o.c.r && c.g == o.c.g && c.b == o.c.b &&
               c.a == o.c.a;
    }
};
std::vector<Box> boxes() {
    std::vector<Box> out;
    for (const auto& d : headless::draws())
        if (d.kind == DrawKind::RECT)
            out.push_back(Box{int(d.v[0]), int(d.v[1]), int(d.v[2]), int(d.v[3]),
                              Color{uint8_t(d.v[4]), uint8_t(d.v[5]), uint8_t(d.v[6]), uint8_t(d.v[7])}});
    return out;
}

// A pixel edge of the minimap: cells along an axis from the fit's origin.
int edge(int64_t origin, int32_t scale, double cells) { return int(origin + cells * scale); }

}  // namespace

// A door is a bar a quarter of a cell thick through its cell's middle, across
// the way through, over the part of its face still in the cell; its cell is
// no wall cell. Fitted (a small level) and following the player (a large one).
TEST(LevelMinimap, DoorsAsBarsAlongTheirFacesShortenedAsTheyOpen) {
    struct Case {
        const char* name;
        DoorAxis axis;
        int8_t slide;
        DoorPhase phase;
        double open;
        double from, to;  // the part of the face drawn, across the cell
    };
    const Case cases[] = {
        {"closed, along x", DoorAxis::X, -1, DoorPhase::CLOSED, 0.0, 0.0, 1.0},
        {"half open towards lower y", DoorAxis::X, -1, DoorPhase::OPENING, 0.5, 0.0, 0.5},
        {"a quarter open towards higher x", DoorAxis::Y, 1, DoorPhase::CLOSING, 0.25, 0.25, 1.0},
        {"wholly open", DoorAxis::X, 1, DoorPhase::OPEN, 1.0, 0.0, 0.0},
    };
    for (const int32_t side : {10, 400}) {
        for (const Case& c : cases) {
            World w = sized(side, side);
            const int32_t dx = side / 2, dy = side / 2;
            Door d;
            d.x = dx, d.y = dy, d.tile = 7, d.axis = c.axis, d.slide = c.slide, d.phase = c.phase,
            d.open = c.open;
            w.mech.doors.push_back(d);
            w.set(dx, dy, c.phase == DoorPhase::OPEN ? 0 : 7);
            w.set(dx + 1, dy + 1, 3);  // a plain wall beside it
            const Player p = at({dx - 1.5, dy + 0.5});
            headless::clear_draws();
            draw_level_minimap(w, p);
            const MinimapFit f = minimap_fit(w, p);
            const std::vector<Box> drawn = boxes();
            const auto door_boxes = std::count_if(drawn.begin(), drawn.end(), [](const Box& b) {
                return b.c.r == MINIMAP_DOOR.r && b.c.g == MINIMAP_DOOR.g && b.c.b == MINIMAP_DOOR.b;
            });
            // Every wall cell a rectangle at its corner: the door's cell is none of them.
            for (const Box& b : drawn)
                EXPECT_FALSE(b.x == edge(f.origin_x, f.scale, dx) && b.y == edge(f.origin_y, f.scale, dy) &&
                             b.w == f.scale)
                    << c.name;
            EXPECT_NE(std::find(drawn.begin(), drawn.end(),
                                Box{edge(f.origin_x, f.scale, dx + 1), edge(f.origin_y, f.scale, dy + 1),
                                    f.scale, f.scale, Color{200, 200, 200, 100}}),
                      drawn.end())
                << c.name;
            if (c.to <= c.from) {
                EXPECT_EQ(door_boxes, 0) << c.name;
                continue;
            }
            EXPECT_EQ(door_boxes, 1) << c.name;
            const bool x = c.axis == DoorAxis::X;
            const double left = x ? dx + 0.375 : dx + c.from, top = x ? dy + c.from : dy + 0.375;
            const double right = x ? dx + 0.625 : dx + c.to, bottom = x ? dy + c.to : dy + 0.625;
            const Box bar{edge(f.origin_x, f.scale, left), edge(f.origin_y, f.scale, top),
                          edge(f.origin_x, f.scale, right) - edge(f.origin_x, f.scale, left),
                          edge(f.origin_y, f.scale, bottom) - edge(f.origin_y, f.scale, top), MINIMAP_DOOR};
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), bar), drawn.end())
                << c.name << " at " << side << " cells: want " << bar.x << "," << bar.y << " " << bar.w << "x"
                << bar.h;
        }
    }
    headless::clear_draws();
}

// A moving secret wall is a whole cell where it stands, between the cells
// its way runs through, and those cells are not drawn as walls.
TEST(LevelMinimap, MovingSecretWallWhereItStands) {
    World w = sized(10, 10);
    SecretWall s;
    s.x = 3, s.y = 4, s.tile = 5, s.dx = 0, s.dy = 1, s.moved = 0.5, s.distance = 2.0, s.found = true;
    w.mech.secrets.push_back(s);
    w.set(3, 4, 5);
    w.set(3, 5, 5);
    const Player p = at({1.5, 1.5});
    headless::clear_draws();
    draw_level_minimap(w, p);
    const MinimapFit f = minimap_fit(w, p);
    const std::vector<Box> drawn = boxes();
    const Color solid{200, 200, 200, 100};
    const Box square{edge(f.origin_x, f.scale, 3), edge(f.origin_y, f.scale, 4.5), f.scale, f.scale, solid};
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), square), 1);
    for (const int y : {4, 5})
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(),
                             Box{edge(f.origin_x, f.scale, 3), edge(f.origin_y, f.scale, y), f.scale, f.scale,
                                 solid}),
                  0);
    headless::clear_draws();
}
