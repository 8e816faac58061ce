// The game's run function through the headless stand-in: start-up, the frame
// loop and shutdown as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>

#include "game/game.hpp"
#include "headless/headless.hpp"
#include "model/lines.hpp"
#include "model/state.hpp"
#include "support/run_process.hpp"

using namespace rc;

namespace {

// Held as strings so that the expected output can be built as a vector and compared whole with the
// split stdout, which checks the order and number of lines as well as their words.
const std::string LOAD_LINE = rc::LINE_LOAD_IMAGES;
const std::string ASSERT_LINE = rc::LINE_ASSERT_LOADED;
const std::string FREE_LINE = rc::LINE_FREE;

// Lets a test hand the game two lambdas instead of deriving a class of its own. The lambdas mostly
// capture locals by reference, so those locals must outlive the run_with call.
struct Hooks : GameHooks {
    std::function<void(Game&)> before, after;
    void before_frame(Game& g) override {
        // Calling an empty std::function throws, so a test that sets just one of the two hooks
        // depends on this check and the one in after_frame.
        if (before) before(g);
    }
    void after_frame(Game& g) override {
        if (after) after(g);
    }
};

// Gives n equal frames of a sixtieth of a second with nothing in their second member. The round
// brackets matter: they pick the constructor that makes n copies of one value.
std::vector<headless::FrameInput> idle_frames(int n) {
    return std::vector<headless::FrameInput>(n, headless::FrameInput{1.0f / 60.0f, {}});
}

struct RunResult {
    int status;
    std::string out;
};

// Runs the whole game once over the given frames and returns its status and stdout. With no hooks
// it passes null to run_game, and an empty frame list is allowed: the game then starts and shuts
// down without a frame.
RunResult run_with(std::vector<headless::FrameInput> frames, Hooks* hooks = nullptr) {
    // The reset comes first so that nothing from an earlier test remains; the call log and the
    // frames are set after it, or it could undo them.
    headless::reset();
    headless::enable_call_log(true);
    headless::set_frames(std::move(frames));
    testing::internal::CaptureStdout();
    int status = run_game(hooks);
    // This ends the capture opened above. GoogleTest allows one stdout capture at a time, so each
    // run must close its own before the next begins.
    return {status, testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(Spine, StartUpAndShutdownLinesInOrder) {
    RunResult r = run_with(idle_frames(3));
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> expected{LOAD_LINE, LOAD_LINE, LOAD_LINE, ASSERT_LINE, FREE_LINE};
    EXPECT_EQ(testsupport::split_lines(r.out), expected);
    EXPECT_FALSE(headless::window_open());
    EXPECT_EQ(headless::target_fps(), 60);
    EXPECT_FALSE(headless::window_title().empty());
    // One upload a frame: three idle frames give three.
    EXPECT_EQ(headless::upload_count(), 3u);
}

TEST(Spine, CloseBeforeTheFirstFrameRunsNoFrameButShutsDown) {
    Hooks hooks;
    int frames_seen = 0;
    hooks.before = [&](Game&) { ++frames_seen; };
    RunResult r = run_with({}, &hooks);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(frames_seen, 0);
    EXPECT_EQ(headless::upload_count(), 0u);
    EXPECT_TRUE(headless::draws().empty());
    std::vector<std::string> expected{LOAD_LINE, LOAD_LINE, LOAD_LINE, ASSERT_LINE, FREE_LINE};
    EXPECT_EQ(testsupport::split_lines(r.out), expected);
    // Resources are released in reverse order of creation, the window last of them.
    std::vector<std::string> calls = headless::call_log();
    // WindowShouldClose stands once in the list: its first answer already ends the loop, so the
    // unloading follows it directly.
    std::vector<std::string> expected_calls{"InitWindow",    "SetTargetFPS",         "LoadImageFromMemory",
                                            "GenImageColor", "LoadTextureFromImage", "WindowShouldClose",
                                            "UnloadImage",   "UnloadTexture",        "CloseWindow"};
    // Must hold before the resize, which would pad a shorter log with empty strings. The resize
    // then drops whatever was logged after the ninth call, so just the beginning of the log is
    // compared.
    ASSERT_GE(calls.size(), expected_calls.size());
    calls.resize(expected_calls.size());
    EXPECT_EQ(calls, expected_calls);
}

// The count goes up between the two hooks of a frame, so the first frame reads 0 before and 1
// after. Other tests here pick out a frame by these values.
TEST(Spine, TimeCountsFramesStarted) {
    Hooks hooks;
    std::vector<uint64_t> before, after;
    hooks.before = [&](Game&) { before.push_back(rc::time); };
    hooks.after = [&](Game&) { after.push_back(rc::time); };
    run_with(idle_frames(4), &hooks);
    EXPECT_EQ(before, (std::vector<uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(after, (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST(Spine, DeadEntitiesAreLeftOutOfTheSpriteList) {
    Hooks hooks;
    std::vector<size_t> sizes;
    hooks.before = [&](Game& g) {
        // Time 1 in this hook is the start of the second frame. The first frame therefore lists
        // both entities and the next two list one, which gives the sizes 2, 1, 1.
        if (rc::time == 1) g.entities[0].dead = true;
        // Set on the entity alone; the after hook then finds the same place in its sprite, so the
        // frame itself must carry the position over.
        g.entities[1].pos = {7.25, 8.5};
    };
    hooks.after = [&](Game& g) {
        sizes.push_back(g.sprites_to_render.size());
        if (rc::time == 2) {
            // A failed ASSERT leaves just this lambda, not the test, but it still guards the index
            // below from an empty list.
            ASSERT_EQ(g.sprites_to_render.size(), 1u);
            // The list holds pointers to the sprites inside the entities, not copies, so it is
            // good only while the entities stay where they are in memory.
            EXPECT_EQ(g.sprites_to_render[0], &g.entities[1].sprite);
            EXPECT_EQ(g.entities[1].sprite.pos.x, 7.25);
            EXPECT_EQ(g.entities[1].sprite.pos.y, 8.5);
        }
    };
    run_with(idle_frames(3), &hooks);
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1, 1}));
}

TEST(Spine, BuffersAreResetEveryFrame) {
    // With no walls, no live entities and no floor, a frame shows only what
    // the reset put there, whatever the buffers held before.
    Hooks hooks;
    std::vector<Colour> upload;
    std::vector<double> depth;
    hooks.before = [&](Game& g) {
        std::fill(g.world.map_for_writing().begin(), g.world.map_for_writing().end(), 0);
        for (Entity& e : g.entities) e.dead = true;
        rc::draw_floor_and_ceiling = false;
        // The red and the 0.5 are marks unlike what the reset writes, so a buffer that was not
        // reset shows up in the checks after the run.
        std::fill(g.pixels.begin(), g.pixels.end(), Colour{255, 0, 0, 7});
        std::fill(g.z_buffer.begin(), g.z_buffer.end(), 0.5);
    };
    hooks.after = [&](Game& g) {
        const auto& px = headless::last_upload();
        // Copied out because the checks come after the run has ended. Each element of the upload
        // is read as one Colour, so the element count is also the pixel count.
        upload.assign(reinterpret_cast<const Colour*>(px.data()),
                      reinterpret_cast<const Colour*>(px.data()) + px.size());
        depth = g.z_buffer;
    };
    run_with(idle_frames(2), &hooks);
    // The size is asserted first because all_of is true of an empty range, and an upload that
    // never happened would otherwise pass.
    ASSERT_EQ(upload.size(), static_cast<size_t>(SCREEN_PIXELS));
    EXPECT_TRUE(std::all_of(upload.begin(), upload.end(), [](Colour c) { return c == BACKGROUND; }));
    // One depth for each screen column, not for each pixel. The largest double means that nothing
    // has been drawn in the column yet, so whatever comes is nearer.
    ASSERT_EQ(depth.size(), static_cast<size_t>(SCREEN_WIDTH));
    EXPECT_TRUE(std::all_of(depth.begin(), depth.end(),
                            [](double d) { return d == std::numeric_limits<double>::max(); }));
}

TEST(Spine, PresentsTheFrameStretchedOverTheWindowUnlessTheMinimapIsOn) {
    Hooks hooks;
    std::vector<std::vector<headless::DrawCall>> draws;
    hooks.before = [&](Game&) {
        // Cleared before each frame so that the list taken in the after hook holds the calls of
        // that frame alone. The minimap goes on at time 1, so draws[0] is without it and draws[1]
        // with it.
        headless::clear_draws();
        if (rc::time == 1) rc::draw_minimap = true;
    };
    hooks.after = [&](Game&) { draws.push_back(headless::draws()); };
    run_with(idle_frames(2), &hooks);
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& frame : draws) {
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame[0].kind, headless::DrawKind::CLEAR);
        // For a CLEAR the first four values are the colour; for the NPATCH below they are the
        // target rectangle, here the full 1600 by 900.
        EXPECT_EQ((std::vector<double>(frame[0].v, frame[0].v + 4)), (std::vector<double>{24, 24, 24, 255}));
    }
    ASSERT_GE(draws[0].size(), 2u);
    EXPECT_EQ(draws[0][1].kind, headless::DrawKind::NPATCH);
    EXPECT_EQ((std::vector<double>(draws[0][1].v, draws[0][1].v + 4)),
              (std::vector<double>{0, 0, 1600, 900}));
    for (const auto& d : draws[1]) EXPECT_NE(d.kind, headless::DrawKind::NPATCH);
}

TEST(Spine, AnUnreadableFallbackImageStopsStartUpWithOneLine) {
    testsupport::TempDir dir;  // no assets/ here
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // GoogleTest keeps a separate capture for each stream, so this one can stay open around the
    // stdout capture that run_with makes.
    testing::internal::CaptureStderr();
    RunResult r = run_with(idle_frames(2));
    std::string err = testing::internal::GetCapturedStderr();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // later tests find their relative paths again.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(r.status, 1);
    // Not even the first load line is printed: the start-up stops before it.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(err, "assets/missing.png: cannot open the file\n");
    EXPECT_EQ(headless::upload_count(), 0u);
    EXPECT_FALSE(headless::window_open());
}

TEST(FieldOfView, ThePlaneTakesTheFieldsLengthAndKeepsItsWay) {
    struct Case {
        double degrees;
        Vec2 plane;
        double length;
    };
    // The length asked for is the tangent of half the angle: 90 degrees gives tan 45, which is 1,
    // and 120 gives tan 60, about 1.732. The starting planes have other lengths and directions, so
    // the old length must be replaced and not multiplied.
    const Case cases[] = {
        {DEFAULT_FOV, {0.0, 0.66}, 0.66},
        {90.0, {0.0, 0.66}, std::tan(std::numbers::pi / 4.0)},
        {60.0, {0.33, -0.33}, std::tan(std::numbers::pi / 6.0)},
        {120.0, {-0.66, 0.0}, std::tan(std::numbers::pi / 3.0)},
    };
    for (const Case& c : cases) {
        Player p{};
        p.camera_plane = c.plane;
        set_field_of_view(p, c.degrees);
        EXPECT_NEAR(std::hypot(p.camera_plane.x, p.camera_plane.y), c.length, 1e-15) << c.degrees;
        // The cross product of the new and old planes is zero when they lie on one line. That
        // alone would accept a plane turned right round, which the positive dot product below
        // rules out.
        EXPECT_NEAR(p.camera_plane.x * c.plane.y - p.camera_plane.y * c.plane.x, 0.0, 1e-15)
            << "the same way";
        EXPECT_GT(p.camera_plane.x * c.plane.x + p.camera_plane.y * c.plane.y, 0.0);
    }
    Player start{};
    start.camera_plane = {0.0, 0.66};
    set_field_of_view(start, DEFAULT_FOV);
    EXPECT_EQ(start.camera_plane.x, 0.0);
    EXPECT_EQ(start.camera_plane.y, 0.66) << "the default is the built-in plane, exactly";
}

// The view's size, changed between frames: the frame buffer, the depth
// buffer and the presentation image and texture are made again when the size
// changes and only then (the same size again keeps every buffer where it
// is), each frame uploads the view of its own size, and a size the renderer
// does not draw is refused with nothing changed.
TEST(Spine, ANewViewSizeRemakesTheBuffersOnceAndOnlyOnAChange) {
    struct Step {
        ViewSize asked;
        bool accepted;
        ViewSize shown;  // the frame's size after it
        bool remade;
    };
    // The sixth step asks again for 801 by 451 after two refusals and must remake nothing: a
    // refused size may not be remembered as the current one.
    const Step steps[] = {
        {{1920, 1080}, true, {1920, 1080}, true}, {{1920, 1080}, true, {1920, 1080}, false},
        {{801, 451}, true, {801, 451}, true},     {{159, 90}, false, {801, 451}, false},
        {{7681, 90}, false, {801, 451}, false},   {{801, 451}, true, {801, 451}, false},
        {DEFAULT_VIEW, true, DEFAULT_VIEW, true},
    };
    // The log grows over the whole run and already holds the texture made at start-up, so the
    // hooks compare counts from before and after a frame and not totals.
    const auto count = [](const char* name) {
        const std::vector<std::string>& calls = headless::call_log();
        return std::count(calls.begin(), calls.end(), name);
    };
    Hooks hooks;
    // Shared by both hooks: the before hook reads it and the after hook moves it on at its end, so
    // both speak of the same step within a frame.
    size_t step = 0;
    const Colour* pixels_before = nullptr;
    long loads_before = 0, unloads_before = 0;
    hooks.before = [&](Game& g) {
        if (step >= std::size(steps)) return;
        pixels_before = g.pixels.data();
        loads_before = count("LoadTextureFromImage");
        unloads_before = count("UnloadTexture");
        EXPECT_EQ(set_view_size(g, steps[step].asked), steps[step].accepted) << step;
    };
    hooks.after = [&](Game& g) {
        if (step >= std::size(steps)) return;
        const Step& s = steps[step];
        EXPECT_EQ(count("LoadTextureFromImage") - loads_before, s.remade ? 1 : 0) << step;
        EXPECT_EQ(count("UnloadTexture") - unloads_before, s.remade ? 1 : 0) << step;
        // The address is checked just for an unchanged size. A remade buffer may happen to land at
        // its old address, so a differing one cannot be demanded there.
        if (!s.remade) {
            EXPECT_EQ(g.pixels.data(), pixels_before) << step;
        }
        EXPECT_EQ(g.pixels.size(), static_cast<size_t>(s.shown.pixels())) << step;
        EXPECT_EQ(g.z_buffer.size(), static_cast<size_t>(s.shown.width)) << step;
        EXPECT_EQ(headless::last_upload().size(), static_cast<size_t>(s.shown.pixels())) << step;
        ++step;
    };
    EXPECT_EQ(run_with(idle_frames(int(std::size(steps))), &hooks).status, 0);
    // Shows that every step was reached; the checks inside the hooks would pass unnoticed if the
    // loop had ended early.
    EXPECT_EQ(step, std::size(steps));
}
