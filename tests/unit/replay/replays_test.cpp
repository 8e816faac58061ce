// Replays of tests/replays run in-process; the traces are checked against
// values worked out by hand from the movement, collision, pickup, follower,
// occupancy and shot rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "replay/replay.hpp"
#include "script/script.hpp"
#include "support/json.hpp"
#include "support/lines.hpp"

namespace {

using testsupport::END_LINE;
using testsupport::Json;
using testsupport::PICKUP_LINE;
using testsupport::START_LINES;

struct Replayed {
    std::string out;           // the game's standard output
    std::vector<Json> frames;  // one trace object per frame line
};

Replayed replay_file(const std::string& name) {
    const std::string path = std::string(RAYCASTER_SOURCE_DIR) + "/tests/replays/" + name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    replay::Script script;
    std::string error;
    if (!replay::parse_script(text.str(), path, script, error)) throw std::runtime_error(error);

    char* buf = nullptr;
    size_t len = 0;
    std::FILE* trace = open_memstream(&buf, &len);
    replay::Options options;
    options.trace = trace;
    testing::internal::CaptureStdout();
    const int status = replay::run_replay(script, options);
    Replayed run;
    run.out = testing::internal::GetCapturedStdout();
    std::fclose(trace);
    std::unique_ptr<char, decltype(&std::free)> owned(buf, &std::free);
    EXPECT_EQ(status, 0);

    std::istringstream lines(std::string(buf, len));
    for (std::string line; std::getline(lines, line);) run.frames.push_back(testsupport::parse_json(line));
    EXPECT_EQ(run.frames.size(), script.frames.size());
    return run;
}

// Frame n (from 1) of the trace.
const Json& frame(const Replayed& r, size_t n) { return r.frames.at(n - 1); }
double px(const Replayed& r, size_t n) { return frame(r, n)["player"]["pos"][0].num; }
double py(const Replayed& r, size_t n) { return frame(r, n)["player"]["pos"][1].num; }

std::vector<double> cells(const Replayed& r, size_t n) {
    std::vector<double> out;
    for (const Json& c : frame(r, n)["occupied_cells"].arr) out.push_back(c.num);
    return out;
}

using Rect4 = std::vector<double>;
// The red obstacle rectangles of a frame, as (x, y, w, h).
std::vector<Rect4> rects(const Replayed& r, size_t n) {
    std::vector<Rect4> out;
    for (const Json& d : frame(r, n)["draws"].arr) {
        if (d[0].str != "rect") continue;
        EXPECT_EQ(d[5].num, 255);
        EXPECT_EQ(d[6].num, 0);
        EXPECT_EQ(d[7].num, 0);
        EXPECT_EQ(d[8].num, 255);
        out.push_back({d[1].num, d[2].num, d[3].num, d[4].num});
    }
    return out;
}

}  // namespace

TEST(SimReplay, WalkCollectsThePickupStopsAtTheWallAndTheShotHits) {
    const Replayed r = replay_file("walk_to_wall.script");
    ASSERT_EQ(r.frames.size(), 121u);
    EXPECT_EQ(r.out, START_LINES + PICKUP_LINE + testsupport::HITS_LINE + END_LINE);

    // Facing exactly +x: y and its velocity never change.
    for (size_t n = 1; n <= 121; ++n) {
        EXPECT_EQ(py(r, n), 6.5) << n;
        EXPECT_EQ(frame(r, n)["player"]["vel"][1].num, 0.0) << n;
        // The hitbox's right edge reaches 4.5, the pickup's left edge, in frame 14.
        EXPECT_EQ(frame(r, n)["player"]["gun"].num, n >= 14 ? 1 : 0) << n;
        EXPECT_EQ(frame(r, n)["entities"][1]["dead"].b, n >= 14) << n;
    }
    EXPECT_EQ(px(r, 1), 3.513888890337613);
    EXPECT_EQ(px(r, 13), 4.373288804524153);
    EXPECT_EQ(px(r, 14), 4.480404367977491);
    EXPECT_EQ(px(r, 24), 5.683041335741394);
    // From frame 25 on the next step would put the hitbox's right edge past 6.
    for (size_t n = 25; n <= 121; ++n) EXPECT_EQ(px(r, n), 5.811959408559817) << n;
    EXPECT_LT(px(r, 121) + 0.1, 6.0);

    // Pressing against the wall leaves the velocity climbing to its steady value.
    EXPECT_EQ(frame(r, 120)["player"]["vel"][0].num, 7.499974185071368);
    EXPECT_EQ(frame(r, 121)["player"]["vel"][0].num, 6.749976587750912);  // no W: damped only

    // The bob: sin(time / 20) x 100, frozen once collected.
    EXPECT_EQ(frame(r, 1)["entities"][1]["z"].num, 4.997916927067833);
    EXPECT_EQ(frame(r, 13)["entities"][1]["z"].num, 60.51864057360395);
    EXPECT_EQ(frame(r, 14)["entities"][1]["z"].num, 64.4217687237691);
    EXPECT_EQ(frame(r, 121)["entities"][1]["z"].num, 64.4217687237691);
    EXPECT_FALSE(frame(r, 1)["entities"][1]["collides"].b);

    // Frame 1: the pickup still blocks during the player's move, so both
    // entity boxes are drawn; from frame 2 only the decoration's.
    EXPECT_EQ(rects(r, 1), (std::vector<Rect4>{{75, 125, 50, 50}, {225, 325, 50, 50}}));
    EXPECT_EQ(rects(r, 2), (std::vector<Rect4>{{75, 125, 50, 50}}));
    // At the wall: diagonal cells (5,5) and (6,6), then the decoration.
    EXPECT_EQ(rects(r, 121), (std::vector<Rect4>{{250, 250, 50, 50}, {300, 300, 50, 50}, {75, 125, 50, 50}}));

    // The collected pickup keeps its cells; the player rounds to (4,7), then (6,7).
    EXPECT_EQ(cells(r, 1), (std::vector<double>{61, 62, 91, 92, 184, 185, 214, 215, 214}));
    EXPECT_EQ(cells(r, 15), (std::vector<double>{61, 62, 91, 92, 184, 185, 214, 215, 215}));
    EXPECT_EQ(cells(r, 121), (std::vector<double>{61, 62, 91, 92, 184, 185, 214, 215, 216}));
}

TEST(SimReplay, WestFromTheStartIsStoppedByCellOneFiveAtSixtyFramesASecond) {
    const Replayed r = replay_file("start_west_60fps.script");
    ASSERT_EQ(r.frames.size(), 30u);
    EXPECT_EQ(r.out, START_LINES + END_LINE);
    EXPECT_EQ(px(r, 1), 2.986111109662387);
    EXPECT_EQ(py(r, 1), 5.999999998785794);
    EXPECT_EQ(frame(r, 1)["player"]["vel"][0].num, -0.7500000192473293);
    EXPECT_EQ(frame(r, 1)["player"]["vel"][1].num, -6.556708411276186e-08);
    EXPECT_EQ(px(r, 12), 2.230296390570726);
    for (size_t n = 13; n <= 30; ++n) EXPECT_EQ(px(r, n), 2.12671119547585) << n;
    // The facing's tiny -y component keeps y creeping up while x is held.
    EXPECT_EQ(py(r, 30), 5.99999974038447);
    // Wall (1,5) is slot 0 once the player stands in column 2.
    EXPECT_EQ(rects(r, 30), (std::vector<Rect4>{{50, 250, 50, 50}, {75, 125, 50, 50}}));
    EXPECT_EQ(cells(r, 30).back(), 182);
}

TEST(SimReplay, WestFromTheStartLeavesTheMapSquareAtTenFramesASecond) {
    const Replayed r = replay_file("start_west_10fps.script");
    ASSERT_EQ(r.frames.size(), 6u);
    EXPECT_EQ(r.out, START_LINES + END_LINE);
    // Frames 2 and 3 are refused by wall (1,5); frame 4 jumps clean past it.
    for (size_t n = 1; n <= 3; ++n) EXPECT_EQ(px(r, n), 2.4999999850988406) << n;
    EXPECT_EQ(px(r, 4), 0.7804999962002126);
    EXPECT_EQ(px(r, 5), -1.2670499677136375);
    EXPECT_EQ(px(r, 6), -3.6098449013198666);
    EXPECT_EQ(frame(r, 6)["player"]["vel"][0].num, -21.085153529696953);
    EXPECT_EQ(rects(r, 4), (std::vector<Rect4>{{50, 250, 50, 50}, {75, 125, 50, 50}}));
    // Outside the square: no obstacle drawn, no cell for the player.
    EXPECT_TRUE(rects(r, 5).empty());
    EXPECT_EQ(cells(r, 4), (std::vector<double>{61, 62, 91, 92, 184, 185, 214, 215, 181}));
    EXPECT_EQ(cells(r, 5), (std::vector<double>{61, 62, 91, 92, 184, 185, 214, 215}));
}

TEST(SimReplay, StrafeSlidesAlongTheTopWallIntoTheCorner) {
    const Replayed r = replay_file("strafe_top_wall.script");
    ASSERT_EQ(r.frames.size(), 60u);
    EXPECT_EQ(r.out, START_LINES + END_LINE);
    EXPECT_EQ(px(r, 1), 5.490179071029831);
    EXPECT_EQ(py(r, 1), 1.490179071888404);
    EXPECT_EQ(py(r, 9), 1.157565430421997);
    // The push into row 0 is refused from frame 10 on; the strafe slides on.
    for (size_t n = 10; n <= 60; ++n) EXPECT_EQ(py(r, n), 1.157565430421997) << n;
    EXPECT_EQ(px(r, 10), 5.093599578899462);
    EXPECT_EQ(px(r, 42), 2.2485116855796066);
    // Then the diagonal cell (1,1) stops x too.
    for (size_t n = 43; n <= 60; ++n) EXPECT_EQ(px(r, n), 2.1513606488259085) << n;
    // Both velocity components keep pressing; no turn while Left Alt is held.
    EXPECT_EQ(frame(r, 60)["player"]["vel"][0].num, -5.293769892899368);
    EXPECT_EQ(frame(r, 60)["player"]["vel"][1].num, -5.293769430103325);
    for (size_t n = 1; n <= 60; ++n) {
        // Floats are written to read back as the same float.
        EXPECT_EQ(static_cast<float>(frame(r, n)["player"]["dir"].num), -1.5707963705062866f) << n;
        EXPECT_EQ(static_cast<float>(frame(r, n)["player"]["dir_vel"].num), 0.0f) << n;
    }
    EXPECT_EQ(rects(r, 60), (std::vector<Rect4>{{50, 0, 50, 50},
                                                {100, 0, 50, 50},
                                                {150, 0, 50, 50},
                                                {50, 50, 50, 50},
                                                {100, 100, 50, 50},
                                                {75, 125, 50, 50}}));
    EXPECT_EQ(cells(r, 60).back(), 32);
}

TEST(SimReplay, FollowerIsPulledMovedAndDamped) {
    const Replayed r = replay_file("follower.script");
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.out, START_LINES + END_LINE);
    struct Step {
        double x, vel;
    };
    // vel += (player - pos) x dt x 10, the move by vel x dt, then vel x 0.9f.
    const Step steps[] = {
        {14.34375, -2.2499999403953552},
        {14.05297851935029, -4.1871092104353025},
        {13.652495970285964, -5.766948553754342},
    };
    for (size_t n = 1; n <= 3; ++n) {
        const Json& f = frame(r, n)["entities"][2];
        EXPECT_EQ(f["pos"][0].num, steps[n - 1].x) << n;
        EXPECT_EQ(f["pos"][1].num, 20.5) << n;
        EXPECT_EQ(f["vel"][0].num, steps[n - 1].vel) << n;
        EXPECT_EQ(f["vel"][1].num, 0.0) << n;
        EXPECT_TRUE(f["collides"].b);
        // The resting player is not moved.
        EXPECT_EQ(px(r, n), 10.5);
        EXPECT_EQ(py(r, n), 20.5);
    }
    // Frame 1: the player's call sees both level boxes and the follower's;
    // the follower's own call sees only the decoration (the pickup stopped
    // colliding in between, and the follower is not its own obstacle).
    EXPECT_EQ(
        rects(r, 1),
        (std::vector<Rect4>{{75, 125, 50, 50}, {225, 325, 50, 50}, {700, 1000, 50, 50}, {75, 125, 50, 50}}));
    EXPECT_EQ(rects(r, 2), (std::vector<Rect4>{{75, 125, 50, 50}, {692, 1000, 50, 50}, {75, 125, 50, 50}}));
    // The follower's box spans x 13.3 to 14.3 (or so), y 20 to 21: columns 13
    // and 14, rows 19 to 21; the player rounds to (11, 21).
    for (size_t n = 1; n <= 3; ++n)
        EXPECT_EQ(cells(r, n), (std::vector<double>{61, 62, 91, 92, 184, 185, 214, 215, 583, 584, 613, 614,
                                                    643, 644, 641}))
            << n;
}

TEST(SimReplay, ShotsReportWallsEntitiesAndTheSwallowingOwnCell) {
    const Replayed r = replay_file("shots.script");
    ASSERT_EQ(r.frames.size(), 9u);
    EXPECT_EQ(r.out, START_LINES + testsupport::MISSES_LINE + testsupport::HITS_LINE +
                         testsupport::MISSES_LINE +
                         "ERROR: attempt to fire weapon that has not yet been implemented. "
                         "(Sprite: assets/missing.png)\n" +
                         END_LINE);
    EXPECT_EQ(cells(r, 2).back(), 183);  // (3,6): the player's own cell
    EXPECT_EQ(cells(r, 4).back(), 213);  // (3,7): the next cell down
}
