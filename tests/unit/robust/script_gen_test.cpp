// The randomized script generator of the long runs: reproducible, always a
// valid script, and reaching every awkward input the long runs are for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <raylib.h>

#include "robust/script_gen.hpp"
#include "script/script.hpp"

namespace {

// Sets the seed and the length and leaves the other generator options at their defaults. Both
// tests go through here, so they check the same kind of script.
std::string generate(uint64_t seed, uint64_t frames) {
    robust::GenOptions o;
    o.seed = seed;
    o.frames = frames;
    std::string s;
    robust::generate_script(o, s);
    return s;
}

}  // namespace

// The second pair of checks strips the header: cut is the offset of the first newline in the
// shorter script, and from there on the shorter script must be an exact prefix of the longer one's
// body.
TEST(RobustScriptGen, TheSameSeedGivesTheSameScriptAndAnotherSeedAnother) {
    EXPECT_EQ(generate(42, 3000), generate(42, 3000));
    EXPECT_NE(generate(42, 3000), generate(43, 3000));
    // A longer run starts like the shorter one: a failure at frame N is seen
    // again by any run of at least N frames with that seed.
    std::string shorter = generate(42, 500), longer = generate(42, 3000);
    size_t cut = shorter.find('\n');  // the header names the length
    EXPECT_EQ(longer.compare(longer.find('\n'), shorter.size() - cut, shorter, cut), 0);
}

TEST(RobustScriptGen, ScriptsAreValidAndReachEveryAwkwardInput) {
    const uint64_t frames = 20000;
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        replay::Script script;
        std::string error;
        ASSERT_TRUE(replay::parse_script(generate(seed, frames), "gen", script, error)) << error;
        ASSERT_EQ(script.frames.size(), frames);

        // The sets are made anew for each seed, so one seed has to reach every case within its
        // 20000 frames; seeds do not make up for each other.
        std::set<float> dts;
        std::set<int> keys, types, guns;
        std::set<std::string> seen;
        std::vector<int> codes;
        for (const replay::FrameLine& f : script.frames) {
            dts.insert(f.dt);
            // The key mask of a frame is turned into raylib key codes, so the comparison further
            // down does not depend on the order of the mask's bits.
            replay::key_codes(f.keys, codes);
            keys.insert(codes.begin(), codes.end());
        }
        for (const replay::Command& c : script.commands) {
            using K = replay::Command::Kind;
            // Both ends count as inside, so a pose at exactly 30 is not "outside the map" but does
            // count for the 29.5 to 30 notes.
            auto outside = [](double v) { return v < 0 || v > 30; };
            auto note = [&](bool cond, const char* what) {
                if (cond) seen.insert(what);
            };
            switch (c.kind) {
                case K::POSE:
                    note(outside(c.pose.x) || outside(c.pose.y), "pose outside the map");
                    note(c.pose.x >= 29.5 && c.pose.x <= 30, "pose x at 29.5 to 30");
                    note(c.pose.y >= 29.5 && c.pose.y <= 30, "pose y at 29.5 to 30");
                    // A whole number within the map: 7 and 30 count, 7.5 does not, and -2 is left
                    // to the "outside" note.
                    note(c.pose.x == std::floor(c.pose.x) && !outside(c.pose.x), "pose on a cell edge");
                    note(c.pose.dir < -3 || c.pose.dir > 3, "pose facing far round");
                    note(c.pose.plane_x == 0 && c.pose.plane_y == 0, "pose with no camera plane");
                    break;
                case K::SPAWN:
                    types.insert(c.spawn.type);
                    note(c.spawn.w == 0 || c.spawn.h == 0, "zero-size box");
                    note(c.spawn.texture == 0, "sprite texture 0");
                    break;
                case K::GUN: guns.insert(c.gun); break;
                case K::FLOORS: seen.insert(c.floors ? "floors on" : "floors off"); break;
                case K::HUD:
                case K::FPS_COUNTER:
                case K::FOV:
                case K::MINIMAP:
                case K::LEVEL:
                case K::SAVE:
                case K::LOAD:
                case K::SEED: break;  // the generator writes none
                case K::CELL:
                    note(c.cell.value > 0, "wall cell");
                    note(c.cell.value <= 0, "open cell");
                    break;
            }
        }
        // The texts are rounded to double and then to float, as the script reader does, so exact
        // equality of the sets holds. Equality also catches a frame time that is not in the list,
        // not just a missing one.
        std::set<float> expected_dts;
        for (const char* t : robust::FRAME_TIMES) expected_dts.insert(static_cast<float>(std::stod(t)));
        EXPECT_EQ(dts, expected_dts);
        EXPECT_EQ(keys,
                  (std::set<int>{KEY_W, KEY_A, KEY_S, KEY_D, KEY_LEFT_ALT, KEY_RIGHT_ALT, KEY_SPACE, KEY_E}));
        for (int t : {0, 1, 2}) EXPECT_TRUE(types.count(t)) << "type " << t;
        // Besides the types 0, 1 and 2, at least one spawn needs a type outside that range; the
        // guns below follow the same rule with 0 and 1.
        EXPECT_TRUE(std::any_of(types.begin(), types.end(), [](int t) { return t < 0 || t > 2; }));
        EXPECT_TRUE(guns.count(0) && guns.count(1));
        EXPECT_TRUE(std::any_of(guns.begin(), guns.end(), [](int g) { return g < 0 || g > 1; }));
        // These texts must match the names given to note and seen above letter for letter; a case
        // renamed in one place alone fails here.
        for (const char* what :
             {"pose outside the map", "pose x at 29.5 to 30", "pose y at 29.5 to 30", "pose on a cell edge",
              "pose facing far round", "pose with no camera plane", "zero-size box", "sprite texture 0",
              "floors on", "floors off", "wall cell", "open cell"})
            EXPECT_TRUE(seen.count(what)) << what;
    }
}
