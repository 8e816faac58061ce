#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <raylib.h>

#include "level/level.hpp"
#include "simulation/controls.hpp"
#include "simulation/input.hpp"
#include "support/level.hpp"
#include "support/lines.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;

namespace {

constexpr float DT60 = 1.0f / 60.0f;
constexpr double DAMPING = 0.8999999761581421;

struct Level : testsupport::Level {
    FrameEvents events;
    Level() { draw_minimap = false; }
    void step(float dt, std::vector<int> keys, std::vector<int> before = {}) {
        simtest::frame_input(dt, std::move(keys), std::move(before));
        update_player(world, entities, player, events);
    }
};

// An open world without entities: nothing but the keys moves the player.
struct Open {
    World world = simtest::open_world();
    EntityList entities;
    FrameEvents events;
    Player player = simtest::player_at({15.0, 15.0}, std::numbers::pi_v<float>);
    void step(float dt, std::vector<int> keys) {
        simtest::frame_input(dt, std::move(keys));
        update_player(world, entities, player, events);
    }
};

}  // namespace

TEST(SimControls, OneFrameFromTheStartState) {
    // Values worked through the fourteen steps by hand for dt = float(1/60) at
    // the start pose (facing float pi, plane (0, 0.66)).
    struct Case {
        const char* name;
        std::vector<int> keys;
        Vec2 pos, vel;
        float dir, dir_vel;
        Vec2 plane;
    };
    const float PI_F = std::numbers::pi_v<float>;
    const Case cases[] = {
        {"W walks along the facing vector",
         {KEY_W},
         {2.986111109662387, 5.999999998785794},
         {-0.7500000192473293, -6.556708411276186e-08},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        {"S walks backwards",
         {KEY_S},
         {3.013888890337613, 6.000000001214206},
         {0.7500000192473293, 6.556708411276186e-08},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        {"S overrides W",
         {KEY_W, KEY_S},
         {3.013888890337613, 6.000000001214206},
         {0.7500000192473293, 6.556708411276186e-08},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        {"Left Alt + D strafes along +y",
         {KEY_D, KEY_LEFT_ALT},
         {2.999999998785795, 6.013888890337613},
         {-6.556708406683762e-08, 0.7500000192473293},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        {"Left Alt + A strafes along -y",
         {KEY_A, KEY_LEFT_ALT},
         {3.000000001214205, 5.986111109662387},
         {6.556708415868612e-08, -0.7500000192473293},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        {"diagonal is as fast as straight",
         {KEY_W, KEY_D, KEY_LEFT_ALT},
         {2.990179070600545, 6.009820927682309},
         {-0.5303301458627575, 0.5303300531368978},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        {"D turns right: dir falls",
         {KEY_D},
         {3.0, 6.0},
         {0.0, 0.0},
         3.115412712097168f,
         0.018325958400964737f,
         {0.017276787592781336, 0.6597738344391008}},
        {"A turns left: dir rises",
         {KEY_A},
         {3.0, 6.0},
         {0.0, 0.0},
         3.1677727699279785f,
         -0.018325958400964737f,
         {-0.017276787592781336, 0.6597738344391008}},
        {"A and D without Alt cancel the turn",
         {KEY_A, KEY_D},
         {3.0, 6.0},
         {0.0, 0.0},
         PI_F,
         0.0f,
         {0.0, 0.66}},
        // The two strafes cancel: nothing accelerates (see update_player).
        {"A and D with Alt cancel the strafe",
         {KEY_A, KEY_D, KEY_LEFT_ALT},
         {3.0, 6.0},
         {0.0, 0.0},
         PI_F,
         0.0f,
         {0.0, 0.66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level lv;
        lv.step(DT60, c.keys);
        EXPECT_EQ(lv.player.pos.x, c.pos.x);
        EXPECT_EQ(lv.player.pos.y, c.pos.y);
        EXPECT_EQ(lv.player.body.vel.x, c.vel.x);
        EXPECT_EQ(lv.player.body.vel.y, c.vel.y);
        EXPECT_EQ(lv.player.dir, c.dir);
        EXPECT_EQ(lv.player.dir_vel, c.dir_vel);
        EXPECT_EQ(lv.player.camera_plane.x, c.plane.x);
        EXPECT_EQ(lv.player.camera_plane.y, c.plane.y);
    }
}

TEST(SimControls, StrafesWithForwardKeyStillCancelToTheForwardWalk) {
    Level both, ahead;
    both.step(DT60, {KEY_W, KEY_A, KEY_D, KEY_LEFT_ALT});
    ahead.step(DT60, {KEY_W});
    EXPECT_NEAR(both.player.body.vel.x, ahead.player.body.vel.x, 1e-15);
    EXPECT_NEAR(both.player.body.vel.y, ahead.player.body.vel.y, 1e-15);
}

TEST(SimControls, StrafePairCancelsInEveryFacing) {
    // With no forward key the pair must not leave a rounding residue that the
    // normalisation would blow up into a full push.
    for (float dir : {0.0f, 0.3f, 1.5707964f, 2.0f, std::numbers::pi_v<float>, -1.5707964f, 7.0f}) {
        Open o;
        o.player.dir = dir;
        o.step(DT60, {KEY_A, KEY_D, KEY_LEFT_ALT});
        EXPECT_EQ(o.player.body.vel.x, 0.0) << dir;
        EXPECT_EQ(o.player.body.vel.y, 0.0) << dir;
        EXPECT_EQ(o.player.dir, dir);
    }
}

TEST(SimControls, TopSpeedDependsOnTheFrameTime) {
    // The velocity handed to the collision step tends to 50 dt / (1 - 0.9):
    // about 500 dt per frame, so the top speed is per frame, not per second.
    for (float dt : {1.0f / 30.0f, DT60, 1.0f / 144.0f}) {
        Open o;
        for (int i = 0; i < 400; ++i) o.step(dt, {KEY_W});
        const double handed = std::hypot(o.player.body.vel.x, o.player.body.vel.y) / DAMPING;
        const double limit = 50.0 * dt / (1.0 - DAMPING);
        EXPECT_NEAR(handed, limit, limit * 1e-9) << dt;
        EXPECT_NEAR(handed, 500.0 * dt, 500.0 * dt * 1e-6) << dt;
    }
}

TEST(SimControls, TurnRateConvergesAndThePlaneTurnsAlong) {
    Open o;
    float before = 0.0f;
    for (int i = 0; i < 200; ++i) {
        before = o.player.dir;
        o.step(DT60, {KEY_D});
    }
    const double per_frame = static_cast<double>(before) - static_cast<double>(o.player.dir);
    const double want = DT60 * (std::numbers::pi / 2.0) / 0.3;
    EXPECT_NEAR(per_frame, want, 2e-5);
    EXPECT_NEAR(want, 0.0873, 1e-4);

    // The plane keeps its length and its side: 0.66 (fy, -fx).
    const Vec2 f = angle_to_cart(o.player.dir);
    const Vec2 plane = o.player.camera_plane;
    EXPECT_NEAR(std::hypot(plane.x, plane.y), 0.66, 1e-12);
    EXPECT_NEAR(plane.x, 0.66 * f.y, 1e-4);
    EXPECT_NEAR(plane.y, -0.66 * f.x, 1e-4);
}

TEST(SimControls, WithoutKeysMotionDecaysPerFrame) {
    Open o;
    o.player.body.vel = {2.0, -1.0};
    o.player.dir_vel = 0.25f;
    const float dir = o.player.dir;
    o.step(0.0625f, {});
    // The move uses the undamped velocity; the damping comes after it.
    EXPECT_EQ(o.player.pos.x, 15.125);
    EXPECT_EQ(o.player.pos.y, 14.9375);
    EXPECT_EQ(o.player.body.vel.x, 2.0 * DAMPING);
    EXPECT_EQ(o.player.body.vel.y, -1.0 * DAMPING);
    EXPECT_EQ(o.player.dir, dir - 0.25f);
    EXPECT_EQ(o.player.dir_vel, 0.25f * 0.7f);
}

TEST(SimControls, AltWithATurnKeyOnlyLetsTheTurnDecay) {
    Open o;
    o.player.dir_vel = 0.25f;
    o.step(DT60, {KEY_D, KEY_LEFT_ALT});
    EXPECT_EQ(o.player.dir_vel, 0.25f * 0.7f);
    EXPECT_GT(o.player.body.vel.y, 0.0);  // the strafe still acts
}

TEST(SimControls, PushingIntoAWallKeepsTheVelocity) {
    // Against wall cell (6,6) the position stays; the stored velocity keeps
    // its growth towards the steady value, damped only by 0.9.
    Level lv;
    lv.player.pos = {5.811959408559817, 6.5};
    lv.player.dir = 0.0f;
    lv.player.body.vel = {7.0, 0.0};
    lv.step(DT60, {KEY_W});
    EXPECT_EQ(lv.player.pos.x, 5.811959408559817);
    EXPECT_EQ(lv.player.body.vel.x, (7.0 + 50.0 * static_cast<double>(DT60)) * DAMPING);
}

TEST(SimControls, RightAltFlipsTheMinimapOncePerPress) {
    struct Step {
        std::vector<int> now, before;
        bool minimap;
    };
    const Step steps[] = {
        {{KEY_RIGHT_ALT}, {}, true},               // pressed
        {{KEY_RIGHT_ALT}, {KEY_RIGHT_ALT}, true},  // held
        {{KEY_RIGHT_ALT}, {KEY_RIGHT_ALT}, true},
        {{}, {KEY_RIGHT_ALT}, true},   // released
        {{KEY_RIGHT_ALT}, {}, false},  // pressed again
        {{KEY_RIGHT_ALT}, {KEY_RIGHT_ALT}, false},
    };
    Level lv;
    for (const Step& s : steps) {
        lv.step(DT60, s.now, s.before);
        EXPECT_EQ(draw_minimap, s.minimap);
    }
}

TEST(SimControls, SpaceFiresOncePerPressBeforeTheMove) {
    // Fast enough to jump over wall (5,6) in one frame. Fired before the move,
    // the shot starts in front of the wall and hits it; fired after, it would
    // start beyond it and miss.
    World world = simtest::open_world();
    simtest::put(world, 5, 6);
    EntityList ents;
    FrameEvents events;
    Player p = simtest::player_at({4.85, 6.5}, 0.0f, Weapon::PISTOL);
    p.body.vel = {20.8, 0.0};

    auto frame = [&](std::vector<int> keys, std::vector<int> before) {
        return simtest::stdout_of([&] {
            simtest::frame_input(0.0625f, std::move(keys), std::move(before));
            update_player(world, ents, p, events);
        });
    };
    EXPECT_EQ(frame({KEY_SPACE}, {}), testsupport::HITS_LINE);
    EXPECT_GT(p.pos.x, 6.0);
    EXPECT_EQ(frame({KEY_SPACE}, {KEY_SPACE}), "");  // held: no second shot
    EXPECT_EQ(frame({KEY_SPACE}, {}), testsupport::MISSES_LINE);
}

namespace {

// The library's time and keys, with the mouse's or a stick's amounts on top.
struct Amounts : InputSource {
    float turn = 0.0f;
    MoveAmount move;
    float frame_time() override { return GetFrameTime(); }
    bool key_down(int key) override { return IsKeyDown(key); }
    bool key_pressed(int key) override { return IsKeyPressed(key); }
    float turn_amount() override { return turn; }
    MoveAmount move_amount() override { return move; }
};

struct AmountsScope {
    explicit AmountsScope(Amounts& a) { set_input_source(&a); }
    ~AmountsScope() { set_input_source(nullptr); }
};

}  // namespace

TEST(SimControls, ATurnAmountTurnsAtOnceWithNoGlide) {
    Amounts a;
    AmountsScope scope(a);
    Open o;
    a.turn = 0.5f;
    o.step(DT60, {KEY_D});
    const float after_keys = std::numbers::pi_v<float> - DT60 * (std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(o.player.dir, after_keys - 0.5f);
    EXPECT_EQ(o.player.dir_vel, DT60 * (std::numbers::pi_v<float> / 2.0f) * 0.7f) << "the turn adds no glide";
    // The plane turned by both, one after the other.
    const Vec2 plane = rotate(
        rotate({0.0, 0.66}, -static_cast<double>(DT60 * (std::numbers::pi_v<float> / 2.0f))), -0.5);
    EXPECT_EQ(o.player.camera_plane.x, plane.x);
    EXPECT_EQ(o.player.camera_plane.y, plane.y);
    a.turn = 0.0f;
    const float dir = o.player.dir;
    o.player.dir_vel = 0.0f;
    o.step(DT60, {});
    EXPECT_EQ(o.player.dir, dir);
}

TEST(SimControls, AMoveAmountIsAShareOfTheFullAcceleration) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        MoveAmount move;
        double speed;  // of the velocity handed on, in units of 50 dt
    };
    const Case cases[] = {
        {"half a stick forward", {}, {0.5f, 0.0f}, 0.5},
        {"a full stick sideways", {}, {0.0f, 1.0f}, 1.0},
        {"a full diagonal is no faster", {}, {1.0f, 1.0f}, 1.0},
        {"with W held, never beyond the full", {KEY_W}, {1.0f, 0.0f}, 1.0},
        {"against W, nothing", {KEY_W}, {-1.0f, 0.0f}, 0.0},
    };
    Amounts a;
    AmountsScope scope(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open o;
        a.move = c.move;
        o.step(DT60, c.keys);
        const double handed = std::hypot(o.player.body.vel.x, o.player.body.vel.y) / DAMPING;
        EXPECT_NEAR(handed, c.speed * 50.0 * DT60, 1e-12);
    }
    // Facing -x, forward is -x and the right (the camera plane's side) +y.
    Open o;
    a.move = {0.0f, 1.0f};
    o.step(DT60, {});
    EXPECT_NEAR(o.player.body.vel.x, 0.0, 1e-6);
    EXPECT_GT(o.player.body.vel.y, 0.0);
}
