#include <gtest/gtest.h>

#include <numbers>

#include "sound/placement.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;

namespace {

// At (10, 10) facing +x, with the camera plane (0, 0.66): the view's right
// edge looks along facing + plane, so +y lies to the right.
Player listener() { return simtest::player_at({10.0, 10.0}, 0.0f); }

}  // namespace

TEST(SoundPlacement, DistanceAndDirectionGiveVolumeAndPan) {
    struct Case {
        const char* name;
        Vec2 at;
        float volume;
        float pan;
    };
    constexpr double FOG = 20.0;
    const Case cases[] = {
        {"at the player: full and centred", {10.0, 10.0}, 1.0f, 0.0f},
        {"ahead: centred, a quarter of the way to the fog", {15.0, 10.0}, 0.75f, 0.0f},
        {"to the right: all right", {10.0, 14.0}, 0.8f, 1.0f},
        {"to the left: all left", {10.0, 6.0}, 0.8f, -1.0f},
        {"behind: heard, centred", {0.0, 10.0}, 0.5f, 0.0f},
        {"behind on the right: heard on the right", {6.0, 13.0}, 0.75f, 0.6f},
        {"ahead on the right, at 45 degrees",
         {13.0, 13.0},
         static_cast<float>(1.0 - 4.242640687119285 / FOG),
         static_cast<float>(0.7071067811865476)},
        {"at the fog distance: silent", {30.0, 10.0}, 0.0f, 0.0f},
        {"past the fog: silent", {10.0, 40.0}, 0.0f, 0.0f},
    };
    const Player p = listener();
    for (const Case& c : cases) {
        const Heard h = heard_from(p, c.at, FOG);
        EXPECT_NEAR(h.volume, c.volume, 1e-6) << c.name;
        EXPECT_NEAR(h.pan, c.pan, 1e-6) << c.name;
    }
}

TEST(SoundPlacement, TheViewTurnsThePanNotTheVolume) {
    // Facing +y (a quarter turn): the view's right is now -x.
    Player p = simtest::player_at({10.0, 10.0}, std::numbers::pi_v<float> / 2);
    p.camera_plane = {-0.66, 0.0};
    const Heard h = heard_from(p, {6.0, 10.0}, 20.0);
    EXPECT_NEAR(h.volume, 0.8, 1e-6);
    EXPECT_NEAR(h.pan, 1.0, 1e-6);
    // A wider field of view is a longer plane, not a wider pan.
    p.camera_plane = {-1.5, 0.0};
    EXPECT_NEAR(heard_from(p, {6.0, 10.0}, 20.0).pan, 1.0, 1e-6);
}

TEST(SoundPlacement, ThePlayersOwnSoundsAreCentredAndFull) {
    const Player p = listener();
    Event own{EventKind::SHOT, false, {500.0, 500.0}};
    const Heard h = heard(own, p, 20.0);
    EXPECT_EQ(h.volume, 1.0f);
    EXPECT_EQ(h.pan, 0.0f);
    Event placed{EventKind::DOOR_OPEN, true, {10.0, 14.0}};
    EXPECT_NEAR(heard(placed, p, 20.0).pan, 1.0, 1e-6);
}
