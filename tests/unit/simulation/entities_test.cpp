/*
 * Runs update_entities on small entity lists and checks what one frame does to pickups, followers
 * and unknown types. Tests build a list and a player, then go through the update helper, which
 * sets the global frame counter, feeds in the frame time and returns whatever was printed. That
 * makes the returned text an assertion too: an empty string means the frame printed nothing. State
 * carries from one frame to the next only through the list and player passed by reference, so a
 * test that needs a fresh start builds new ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level.hpp"
#include "simulation/entities.hpp"
#include "support/level.hpp"
#include "support/lines.hpp"
#include "unit/simulation/support.hpp"

using namespace rc;

namespace {

// Exactly 1/16, so products such as 2 x 0.0625 x 10 = 1.25 have no rounding error and the
// velocities can be compared with EXPECT_EQ.
constexpr float DT = 0.0625f;

std::string update(EntityList& ents, Player& p, uint64_t frame, FrameEvents* heard = nullptr) {
    // Must be set before the call, because the pickups' height is computed from this counter. It
    // is global and keeps its value after the test, so each call passes its own frame.
    rc::time = frame;
    FrameEvents events;
    std::string out = simtest::stdout_of([&] {
        simtest::frame_input(DT);
        update_entities(ents, p, events);
    });
    // The event list is new in each call, so the caller's copy is overwritten with this frame's
    // events and does not accumulate earlier ones.
    if (heard) *heard = events;
    return out;
}

}  // namespace

TEST(SimEntities, PickupIsCollectedOnceWithOneLine) {
    testsupport::Level level;
    Player& player = level.player;
    EntityList& ents = level.entities;
    player.pos = {5.0, 7.0};  // standing on the pickup

    FrameEvents events;
    EXPECT_EQ(update(ents, player, 37, &events), testsupport::PICKUP_LINE);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::WEAPON);
    EXPECT_FALSE(events[0].placed);
    // A reference into the list, so the checks after the later updates read the current state of
    // the same entity, not a snapshot.
    const Entity& pickup = ents[1];
    EXPECT_TRUE(pickup.dead);
    EXPECT_EQ(player.gun, Weapon::PISTOL);
    EXPECT_FALSE(pickup.body.collides);
    EXPECT_FALSE(pickup.body.simulated);
    EXPECT_EQ(pickup.sprite.z, 96.12752029752998);  // sin(37 / 20) x 100, set before the touch

    // Later frames leave it alone: no line, the bob frozen at its last height.
    EXPECT_EQ(update(ents, player, 38), "");
    EXPECT_EQ(update(ents, player, 39), "");
    EXPECT_EQ(pickup.sprite.z, 96.12752029752998);
    // The decoration is untouched throughout.
    EXPECT_TRUE(ents[0].body.collides);
    EXPECT_TRUE(ents[0].body.simulated);
    EXPECT_FALSE(ents[0].dead);
    EXPECT_EQ(ents[0].sprite.z, 0.0);
}

TEST(SimEntities, UntouchedPickupBobsAndStopsBlocking) {
    EntityList ents{simtest::entity(EntityType::PICKUP, {5, 7})};
    Player p = simtest::player_at({3, 6});
    EXPECT_EQ(update(ents, p, 1), "");
    EXPECT_EQ(ents[0].sprite.z, 4.997916927067833);
    // Both flags are cleared although the player at (3,6) is out of reach: this happens on a plain
    // update, not on collection.
    EXPECT_FALSE(ents[0].body.collides);
    EXPECT_FALSE(ents[0].body.simulated);
    EXPECT_FALSE(ents[0].dead);
    EXPECT_EQ(p.gun, Weapon::NONE);
}

TEST(SimEntities, TouchNeedsACornerOfThePlayersHitboxInTheBox) {
    struct Case {
        const char* name;
        Vec2 pickup, scale, player;
        bool collected;
    };
    // The player's hitbox reaches 0.1 to each side. A unit pickup at x = 5 spans 4.5 to 5.5, edges
    // included; the 0.1 wide one at 10 spans 9.95 to 10.05, while the hitbox corners lie at 9.9
    // and 10.1.
    const Case cases[] = {
        {"standing on it", {5, 7}, {1, 1}, {5, 7}, true},
        // float(5.6) - 0.1f is exactly 5.5, the box's right edge.
        {"hitbox corner on the edge", {5, 7}, {1, 1}, {5.6, 7}, true},
        {"one float step beyond the edge", {5, 7}, {1, 1}, {5.6000005, 7}, false},
        {"near but apart", {5, 7}, {1, 1}, {3, 6}, false},
        // Smaller than the hitbox and inside it: no hitbox corner lies in it.
        {"tiny pickup inside the hitbox", {10, 10}, {0.1, 0.1}, {10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityList ents{simtest::entity(EntityType::PICKUP, c.pickup, c.scale)};
        Player p = simtest::player_at(c.player);
        const std::string out = update(ents, p, 5);
        EXPECT_EQ(ents[0].dead, c.collected);
        EXPECT_EQ(p.gun, c.collected ? Weapon::PISTOL : Weapon::NONE);
        EXPECT_EQ(out, c.collected ? testsupport::PICKUP_LINE : "");
    }
}

TEST(SimEntities, EveryTouchedPickupWritesItsLine) {
    EntityList ents{simtest::entity(EntityType::PICKUP, {5, 7}),
                    simtest::entity(EntityType::PICKUP, {5.2, 7.1}),
                    simtest::entity(EntityType::PICKUP, {20, 20})};
    // The player already holds the pistol, which shows that owning the weapon does not prevent a
    // pickup from being collected. The first two boxes both contain the hitbox, so one frame
    // collects both.
    Player p = simtest::player_at({5, 7}, 0.0f, Weapon::PISTOL);
    EXPECT_EQ(update(ents, p, 3), testsupport::PICKUP_LINE + testsupport::PICKUP_LINE);
    EXPECT_TRUE(ents[0].dead);
    EXPECT_TRUE(ents[1].dead);
    EXPECT_FALSE(ents[2].dead);
    EXPECT_EQ(p.gun, Weapon::PISTOL);
}

TEST(SimEntities, FollowerPullGrowsWithDistance) {
    struct Case {
        const char* name;
        Vec2 player;
        Vec2 vel;
        bool dead;
        Vec2 want;
    };
    // Follower at (10, 10); pull = to_player x dt x 10 with dt = 1/16.
    const Case cases[] = {
        {"at the player", {10, 10}, {0, 0}, false, {0, 0}},
        {"two cells away", {12, 10}, {0, 0}, false, {1.25, 0}},
        {"twice as far, twice the pull", {14, 10}, {0, 0}, false, {2.5, 0}},
        {"adds to the velocity", {10, 7}, {1, -1}, false, {1, -2.875}},
        {"dead followers are not pulled", {14, 10}, {1, -1}, true, {1, -1}},
    };
    // Worked for the fourth case: to_player is (0, -3), times 0.625 gives (0, -1.875), and added
    // to (1, -1) that makes (1, -2.875).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity f = simtest::entity(EntityType::FOLLOWER, {10, 10});
        f.body.vel = c.vel;
        f.dead = c.dead;
        EntityList ents{f};
        Player p = simtest::player_at(c.player);
        EXPECT_EQ(update(ents, p, 1), "");
        EXPECT_EQ(ents[0].body.vel.x, c.want.x);
        EXPECT_EQ(ents[0].body.vel.y, c.want.y);
        EXPECT_EQ(ents[0].pos.x, 10.0);  // moved later, by the frame loop
        EXPECT_EQ(ents[0].pos.y, 10.0);
    }
}

TEST(SimEntities, UnknownTypesAreReportedWhileAlive) {
    EntityList ents{simtest::entity(static_cast<EntityType>(7), {1, 1}),
                    simtest::entity(EntityType::INDESTRUCTIBLE_DECORATION, {2, 2}),
                    simtest::entity(static_cast<EntityType>(-3), {3, 3}),
                    simtest::entity(static_cast<EntityType>(9), {4, 4})};
    // Type 9 is as unknown as 7 and -3, but being dead it must not appear in the output.
    ents[3].dead = true;
    Player p = simtest::player_at({20, 20});
    EXPECT_EQ(update(ents, p, 1),
              "WARNING: ENTITY TYPE NOT IMPLEMENTED: 7\nWARNING: ENTITY TYPE NOT IMPLEMENTED: -3\n");
    // A second frame prints the same two lines again, in list order: the warning is repeated per
    // frame, not remembered per type.
    EXPECT_EQ(update(ents, p, 2),
              "WARNING: ENTITY TYPE NOT IMPLEMENTED: 7\nWARNING: ENTITY TYPE NOT IMPLEMENTED: -3\n");
    EXPECT_TRUE(ents[0].body.collides);
    EXPECT_EQ(ents[0].sprite.z, 0.0);
}

TEST(SimEntities, EmptyListDoesNothing) {
    EntityList ents;
    Player p = simtest::player_at({3, 6});
    EXPECT_EQ(update(ents, p, 1), "");
    EXPECT_EQ(p.gun, Weapon::NONE);
}
