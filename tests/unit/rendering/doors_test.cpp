// Doors, the frames of doorways and moving secret walls in the wall pass:
// where each column meets them, worked out here from the geometry, with every
// kernel set and at more than one view size, and the same frame from every set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "math/convert.hpp"
#include "rendering/fog.hpp"
#include "rendering/kernels.hpp"
#include "rendering/view.hpp"
#include "unit/rendering/scene.hpp"

using namespace rc;
using rtest::FILL;
using rtest::OwnedImage;
using rtest::Scene;

namespace {

// Tiles 1 to 4 and a sprite, each texel naming its position and its image.
enum Tile : MapCell { WALL = 1, DOOR = 2, JAMB = 3, SECRET = 4, SPRITE = 5 };
constexpr int TEX = 64;

Colour texel(int x, int y, int image) {
    return Colour{uint8_t(x * 4), uint8_t(y * 4), uint8_t(image * 40), 255};
}

struct Textures {
    std::vector<std::unique_ptr<OwnedImage>> images;
    Image table[5];
    Textures() {
        for (int i = 0; i < 5; ++i) {
            images.push_back(
                std::make_unique<OwnedImage>(TEX, TEX, [i](int x, int y) { return texel(x, y, i); }));
            table[i] = images.back()->image;
        }
    }
    const OwnedImage& of(MapCell tile) const { return *images[size_t(tile - 1)]; }
};

// A corridor along x at y = 6 (walls at y = 5 and 7), closed at x = 0 and
// x = 10; the player at (3, 6.5) looking along +x.
struct Corridor {
    World world;
    Scene s;

    Corridor(const Textures& t, KernelSet set, ViewSize view) {
        for (int x = 0; x < 30; ++x) world.set(x, 5, WALL), world.set(x, 7, WALL);
        world.set(0, 6, WALL);
        world.set(10, 6, WALL);
        s.assets.world_textures = const_cast<Image*>(t.table);
        s.assets.sprite_textures = const_cast<Image*>(t.table);
        s.assets.table_size = 5;
        s.kernels = set;
        s.resize(view);
        s.face_east({3.0, 6.5});
    }

    // A door at (6, 6) across the corridor, sliding towards y = 5.
    Door& door(DoorPhase phase, double open, MapCell jamb = 0) {
        Door d;
        d.x = 6, d.y = 6, d.tile = DOOR, d.jamb = jamb, d.axis = DoorAxis::X, d.slide = -1;
        d.phase = phase, d.open = open;
        world.mech.doors.push_back(d);
        world.set(6, 6, phase == DoorPhase::OPEN ? 0 : DOOR);
        return world.mech.doors.back();
    }

    void walls() { raycast_walls(*s.renderer(), s.player, world.grid(), s.pixels.data(), s.z_buffer.data()); }

    // Column i's ray, as the camera spreads them.
    Vec2 dir(int i) const {
        return Vec2{1.0, -0.66} + Vec2{0.0, 1.32} * (i / static_cast<double>(s.view.width));
    }
};

// Column i shows `tile` at distance d, texture column tx, over the rows the
// distance gives, and nothing outside them.
void expect_face(Corridor& c, const Textures& t, int i, double d, MapCell tile, int tx) {
    Scene& s = c.s;
    ASSERT_EQ(s.z_buffer[size_t(i)], d) << "column " << i;
    const int64_t line = to_i32(s.view.scale() / d), horizon = s.view.horizon();
    const int64_t start = std::max<int64_t>(0, horizon - line / 2);
    const int64_t end = std::min<int64_t>(s.view.height - 1, horizon + line / 2);
    const double step = double(TEX) / line;
    double pos = double(start - horizon + line / 2) * step;
    const float fog = fog_factor(d, FOG_DISTANCE);
    for (int64_t y = start; y < end; ++y, pos += step)
        ASSERT_EQ(s.px(i, int(y)), apply_fog(t.of(tile).at(tx, int(pos) & (TEX - 1)), fog))
            << "column " << i << " row " << y;
    if (start > 0) {
        EXPECT_EQ(s.px(i, int(start - 1)), FILL) << "column " << i;
    }
    EXPECT_EQ(s.px(i, int(end)), FILL) << "column " << i;
}

// The texture column of a face met at u along it, mirrored as walls are.
int mirrored(double u) { return TEX - 1 - int(u * TEX); }

struct Case {
    KernelSet set;
    ViewSize view;
};

class Doors : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!kernels_available(GetParam().set)) GTEST_SKIP() << "no " << kernel_set_name(GetParam().set);
    }
    Corridor corridor(KernelSet set) const { return Corridor(t, set, GetParam().view); }
    Corridor corridor() const { return corridor(GetParam().set); }
    // Columns a fortieth of the view left and right of its middle: rays that
    // meet the plane x = 6.5 just either side of y = 6.5.
    int left() const { return GetParam().view.width / 2 - GetParam().view.width / 40; }
    int right() const { return GetParam().view.width / 2 + GetParam().view.width / 40; }

    // The same corridor drawn by the portable kernels gives the same frame.
    void expect_portable_frame(const Corridor& c, const std::function<void(Corridor&)>& build) const {
        Corridor p = corridor(KernelSet::PORTABLE);
        build(p);
        p.walls();
        EXPECT_TRUE(p.s.pixels == c.s.pixels);
        EXPECT_TRUE(p.s.z_buffer == c.s.z_buffer);
    }

    Textures t;
};

TEST_P(Doors, ClosedDoorFaceAtTheCellMiddle) {
    const auto build = [](Corridor& c) { c.door(DoorPhase::CLOSED, 0.0); };
    Corridor c = corridor();
    build(c);
    c.walls();
    for (int i : {left(), right(), GetParam().view.width / 2}) {
        const double d = 3.5, at = 6.5 + d * c.dir(i).y;  // the plane x = 6.5
        expect_face(c, t, i, d, DOOR, mirrored(at - 6.0));
    }
    expect_portable_frame(c, build);
}

// Slid half open towards y = 5: the face's part in the cell is y 6 to 6.5.
TEST_P(Doors, HalfOpenDoorShowsTheDoorOnOneSideAndTheWallBehindOnTheOther) {
    for (const DoorPhase phase : {DoorPhase::OPENING, DoorPhase::CLOSING}) {
        const auto build = [phase](Corridor& c) { c.door(phase, 0.5); };
        Corridor c = corridor();
        build(c);
        c.walls();
        const double at_left = 6.5 + 3.5 * c.dir(left()).y;
        ASSERT_TRUE(at_left >= 6.0 && at_left < 6.5);
        expect_face(c, t, left(), 3.5, DOOR, mirrored(at_left - 5.5));  // u from the face's edge at 5.5
        const double at_right = 6.5 + 3.5 * c.dir(right()).y, behind = 6.5 + 7.0 * c.dir(right()).y;
        ASSERT_TRUE(at_right >= 6.5 && behind < 7.0);
        expect_face(c, t, right(), 7.0, WALL, mirrored(behind - 6.0));  // the end wall at x = 10
        expect_portable_frame(c, build);
    }
}

TEST_P(Doors, WhollyOpenDoorShowsWhatIsBehind) {
    const auto build = [](Corridor& c) { c.door(DoorPhase::OPEN, 1.0); };
    Corridor c = corridor();
    build(c);
    c.walls();
    for (int i : {left(), right()}) expect_face(c, t, i, 7.0, WALL, mirrored(6.5 + 7.0 * c.dir(i).y - 6.0));
    expect_portable_frame(c, build);
}

// A door across a corridor along y, seen from y = 3 looking along +y: its
// face is the plane y = 6.5 and slides along x, here half open towards x = 7,
// so that its part in the cell is x 6.5 to 7; a y face read from +y is not
// mirrored.
TEST_P(Doors, DoorAcrossACorridorAlongY) {
    for (const double open : {0.0, 0.5}) {
        const auto build = [open](Corridor& c) {
            c.world.resize(30, 30);
            for (int y = 0; y < 30; ++y) c.world.set(5, y, WALL), c.world.set(7, y, WALL);
            c.world.set(6, 12, WALL);
            Door d;
            d.x = 6, d.y = 6, d.tile = DOOR, d.axis = DoorAxis::Y, d.slide = 1, d.open = open;
            d.phase = open == 0.0 ? DoorPhase::CLOSED : DoorPhase::OPENING;
            c.world.mech.doors.push_back(d);
            c.world.set(6, 6, DOOR);
            c.s.player.pos = {6.5, 3.0};
            c.s.player.dir = 1.5707963705062866f;
            const Vec2 f = angle_to_cart(c.s.player.dir);
            c.s.player.camera_plane = {-f.y * 0.66, f.x * 0.66};
        };
        Corridor c = corridor();
        build(c);
        c.walls();
        const Vec2 f = angle_to_cart(c.s.player.dir), plane = c.s.player.camera_plane;
        const int w = GetParam().view.width;
        for (int i : {w / 2 - w / 40, w / 2 + w / 40}) {
            const Vec2 r = (f - plane) + (plane * 2.0) * (i / static_cast<double>(w));
            const double d = (6.5 - 3.0) * std::fabs(1.0 / r.y), at = 6.5 + d * r.x;
            const double u = at - (6.0 + open);
            if (u >= 0.0 && u < 1.0 && at < 7.0) {
                expect_face(c, t, i, d, DOOR, int(u * TEX));
            } else {
                // Through the open part, to the wall at y = 12 (the walk's
                // sum of cell steps, within its roundings).
                const double far = (12.0 - 3.0) * std::fabs(1.0 / r.y), x = 6.5 + far * r.x;
                ASSERT_TRUE(open > 0.0 && x > 6.0 && x < 7.0);
                EXPECT_NEAR(c.s.z_buffer[size_t(i)], far, 1e-12);
            }
        }
        expect_portable_frame(c, build);
    }
}

// Rays an eighth of the view either side of the middle leave the door's cell
// through its side walls before they reach the face: those faces show the
// frame's tile, in every phase, and the corridor's other walls their own.
TEST_P(Doors, DoorwaySideFacesShowTheFrameTile) {
    const int w = GetParam().view.width;
    for (const DoorPhase phase : {DoorPhase::CLOSED, DoorPhase::OPENING, DoorPhase::OPEN}) {
        for (const MapCell jamb : {MapCell{0}, MapCell{JAMB}}) {
            const double open = phase == DoorPhase::OPEN ? 1.0 : phase == DoorPhase::OPENING ? 0.3 : 0.0;
            const auto build = [=](Corridor& c) { c.door(phase, open, jamb); };
            Corridor c = corridor();
            build(c);
            c.walls();
            for (int i : {w / 2 - w / 8, w / 2 + w / 8}) {
                const Vec2 r = c.dir(i);
                const double d = 0.5 * std::fabs(1.0 / r.y), x = 3.0 + d * r.x;
                ASSERT_TRUE(x > 6.0 && x < 6.5) << "meets the side wall in the door's cell";
                const double u = x - 6.0;
                expect_face(c, t, i, d, jamb == 0 ? MapCell{WALL} : jamb,
                            r.y < 0 ? mirrored(u) : int(u * TEX));
            }
            // A ray that meets the corridor's wall before the doorway.
            const Vec2 r = c.dir(w / 10);
            const double d = 0.5 * std::fabs(1.0 / r.y);
            expect_face(c, t, w / 10, d, WALL, mirrored(3.0 + d * r.x - std::floor(3.0 + d * r.x)));
            expect_portable_frame(c, build);
        }
    }
}

// A secret wall pushed along +x from (8, 6), two cells, drawn where it
// stands: its near face at x = 8 + moved.
TEST_P(Doors, MovingSecretWallAtItsFractionalPlace) {
    struct Move {
        double moved;
        bool start_held;  // whether the cell it left still holds it
    };
    for (const Move m : {Move{0.25, true}, Move{0.8, true}, Move{1.5, true}, Move{1.5, false}}) {
        const auto build = [m](Corridor& c) {
            c.world.set(10, 6, 0);
            c.world.set(12, 6, WALL);
            SecretWall s;
            s.x = 8, s.y = 6, s.tile = SECRET, s.dx = 1, s.dy = 0;
            s.moved = m.moved, s.distance = 2.0, s.found = true;
            c.world.mech.secrets.push_back(s);
            for (int x = 8; x <= 10; ++x)
                if ((x > 8 || m.start_held) && x + 1 > 8 + m.moved && x < 9 + m.moved)
                    c.world.set(x, 6, SECRET);
            if (m.start_held) c.world.set(8, 6, SECRET);
        };
        Corridor c = corridor();
        build(c);
        c.walls();
        const double d = (8.0 + m.moved) - 3.0;  // to the near face, from the player
        for (int i : {left(), right()}) expect_face(c, t, i, d, SECRET, mirrored(6.5 + d * c.dir(i).y - 6.0));
        expect_portable_frame(c, build);
    }
}

// Pushed but not yet moved, the wall is the plain wall it was, to the bit;
// one moving across the view is met on its near face's own coordinate.
TEST_P(Doors, SecretWallAtItsStartIsThePlainWall) {
    Corridor plain = corridor();
    plain.world.set(8, 6, SECRET);
    plain.walls();
    Corridor c = corridor();
    c.world.set(8, 6, SECRET);
    SecretWall s;
    s.x = 8, s.y = 6, s.tile = SECRET, s.dx = 1, s.moved = 0.0, s.distance = 1.0, s.found = true;
    c.world.mech.secrets.push_back(s);
    c.walls();
    EXPECT_TRUE(plain.s.pixels == c.s.pixels);
    EXPECT_TRUE(plain.s.z_buffer == c.s.z_buffer);
}

TEST_P(Doors, PlayerInADoorsCellSeesItsFace) {
    const auto build = [](Corridor& c) {
        c.door(DoorPhase::CLOSING, 0.3);
        c.s.face_east({6.2, 6.5});
    };
    Corridor c = corridor();
    build(c);
    c.walls();
    const int i = left();
    const double d = 6.5 - 6.2, at = 6.5 + d * c.dir(i).y;
    expect_face(c, t, i, d, DOOR, mirrored(at - 5.7));
    expect_portable_frame(c, build);
}

// Standing in a wholly open doorway, whose cell holds no tile: the steepest
// rays meet its side walls in its own cell, which show the frame's tile.
TEST_P(Doors, PlayerInAnOpenDoorwaySeesItsFrame) {
    const auto build = [](Corridor& c) {
        c.door(DoorPhase::OPEN, 1.0, JAMB);
        c.s.face_east({6.2, 6.5});
    };
    Corridor c = corridor();
    build(c);
    c.walls();
    const Vec2 r = c.dir(0);
    const double d = 0.5 * std::fabs(1.0 / r.y), x = 6.2 + d * r.x;
    ASSERT_TRUE(x > 6.0 && x < 7.0);
    expect_face(c, t, 0, d, JAMB, mirrored(x - 6.0));
    expect_portable_frame(c, build);
}

// The sprite pass tests against the door's distance: a sprite behind the
// closed door is hidden, and seen once the door is wholly open.
TEST_P(Doors, SpriteBehindAClosedDoorIsHidden) {
    for (const DoorPhase phase : {DoorPhase::CLOSED, DoorPhase::OPEN}) {
        Corridor c = corridor();
        c.door(phase, phase == DoorPhase::OPEN ? 1.0 : 0.0);
        c.s.add_sprite({8.5, 6.5}, SPRITE - 1, {1.0, 1.0});
        c.s.rebuild_sprite_list();
        render_view(*c.s.renderer(), c.s.player, c.world.grid(), c.s.sprites, false, c.s.pixels.data(),
                    c.s.z_buffer.data());
        const int mid = GetParam().view.width / 2, row = GetParam().view.horizon();
        const Colour shown = c.s.px(mid, row);
        const double sprite_dist = 5.5;
        if (phase == DoorPhase::CLOSED) {
            EXPECT_EQ(c.s.z_buffer[size_t(mid)], 3.5);
            const OwnedImage& door = t.of(DOOR);
            bool door_texel = false;
            for (int y = 0; y < TEX; ++y)
                door_texel = door_texel ||
                             shown == apply_fog(door.at(mirrored(6.5 + 3.5 * c.dir(mid).y - 6.0), y),
                                                fog_factor(3.5, FOG_DISTANCE));
            EXPECT_TRUE(door_texel);
        } else {
            EXPECT_EQ(shown.b, apply_fog(texel(0, 0, SPRITE - 1), fog_factor(sprite_dist, FOG_DISTANCE)).b);
        }
    }
}

// A wholly open door with no frame of its own is no more than the open cell
// it leaves: the same frame as a corridor with no door at all.
TEST_P(Doors, WhollyOpenDoorWithoutAFrameIsAnOpenCell) {
    Corridor none = corridor();
    none.walls();
    for (const Vec2 pos : {Vec2{3.0, 6.5}, Vec2{6.2, 6.4}}) {
        Corridor plain = corridor(), c = corridor();
        plain.s.face_east(pos);
        plain.walls();
        c.door(DoorPhase::OPEN, 1.0);
        c.s.face_east(pos);
        c.walls();
        EXPECT_TRUE(plain.s.pixels == c.s.pixels);
        EXPECT_TRUE(plain.s.z_buffer == c.s.z_buffer);
    }
}

// Rooms with a door in every wall between two, each in a phase of its own,
// a secret wall moving, from poses all over: every set draws the same frame.
TEST_P(Doors, RoomsWithDoorsFromManyPosesAlikeInEverySet) {
    std::mt19937_64 rng(26);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto build_rooms = [](Corridor& c, uint64_t seed) {
        std::mt19937_64 r(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        c.world.resize(30, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (x % 6 == 0 || y % 6 == 0 || x == 29 || y == 29) c.world.set(x, y, WALL);
        for (int y = 1; y < 29; ++y)
            for (int x = 1; x < 29; ++x) {
                const bool across_x = x % 6 == 0 && y % 6 == 3, across_y = y % 6 == 0 && x % 6 == 3;
                if (!across_x && !across_y) continue;
                const DoorPhase phase = static_cast<DoorPhase>(r() % 4);
                Door d;
                d.x = x, d.y = y, d.tile = DOOR, d.jamb = r() % 2 ? JAMB : 0;
                d.axis = across_x ? DoorAxis::X : DoorAxis::Y, d.slide = r() % 2 ? 1 : -1, d.phase = phase;
                d.open = phase == DoorPhase::OPEN ? 1.0 : phase == DoorPhase::CLOSED ? 0.0 : u(r);
                c.world.mech.doors.push_back(d);
                c.world.set(x, y, phase == DoorPhase::OPEN ? 0 : DOOR);
            }
        SecretWall s;
        s.x = 14, s.y = 14, s.tile = SECRET, s.dx = 0, s.dy = 1, s.moved = u(r) * 2.0, s.distance = 2.0;
        s.found = true;
        c.world.mech.secrets.push_back(s);
        for (int y = 14; y <= 16; ++y)
            if (y + 1 > 14 + s.moved && y < 15 + s.moved) c.world.set(14, y, SECRET);
    };
    for (int i = 0; i < 40; ++i) {
        const uint64_t seed = rng();
        const Vec2 pos{1.0 + unit(rng) * 28.0, 1.0 + unit(rng) * 28.0};
        const float dir = static_cast<float>(unit(rng) * 6.283);
        const auto build = [&](Corridor& c) {
            build_rooms(c, seed);
            c.s.player.pos = pos;
            c.s.player.dir = dir;
            const Vec2 f = angle_to_cart(dir);
            c.s.player.camera_plane = {-f.y * 0.66, f.x * 0.66};
        };
        Corridor c = corridor();
        build(c);
        c.walls();
        expect_portable_frame(c, build);
    }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    const char* set = info.param.set == KernelSet::PORTABLE ? "Portable"
                      : info.param.set == KernelSet::AVX2   ? "Avx2"
                                                            : "Avx512";
    return std::string(set) + "_" + std::to_string(info.param.view.width) + "x" +
           std::to_string(info.param.view.height);
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, Doors,
    ::testing::Values(Case{KernelSet::PORTABLE, DEFAULT_VIEW}, Case{KernelSet::AVX2, DEFAULT_VIEW},
                      Case{KernelSet::AVX512, DEFAULT_VIEW}, Case{KernelSet::PORTABLE, {801, 451}},
                      Case{KernelSet::AVX2, {801, 451}}, Case{KernelSet::AVX512, {801, 451}}),
    case_name);

}  // namespace
