// What the game reads of the clock and the keys in the real window: the
// capped frame time, the keys of a recorded session, a script played back.
#include <gtest/gtest.h>

#include <cmath>

#include <raylib.h>

#include "headless/headless.hpp"
#include "model/state.hpp"
#include "script/script.hpp"
#include "script/script_input.hpp"
#include "simulation/input.hpp"
#include "window/keyboard_input.hpp"

using namespace rc;

TEST(KeyboardInput, TheFrameTimeIsCappedAtAThirtiethOfASecond) {
    struct Case {
        float library;
        float read;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f / 60.0f},
        {1.0f / 30.0f, 1.0f / 30.0f},
        {std::nextafter(1.0f / 30.0f, 1.0f), 1.0f / 30.0f},
        {0.3f, 1.0f / 30.0f},
        {1e6f, 1.0f / 30.0f},
        {0.0f, 0.0f},
    };
    for (bool exact : {false, true}) {
        for (const Case& c : cases) {
            KeyboardInput input(exact);
            input.next_frame();
            headless::set_input({c.library, {}});
            EXPECT_EQ(input.frame_time(), c.read) << c.library;
            EXPECT_EQ(input.sample().dt, c.read);
        }
    }
}

// Frames of held keys as the library reports them, and what a game reading
// each frame once is told: with exact, "pressed" is the script's rule over
// the frames read, which is also the library's.
TEST(KeyboardInput, KeysFollowTheLibraryAndTheHeldSetFollowsTheFrames) {
    const std::vector<std::vector<int>> frames = {
        {KEY_SPACE}, {KEY_SPACE}, {}, {KEY_SPACE, KEY_RIGHT_ALT}, {KEY_RIGHT_ALT}, {KEY_W, KEY_ESCAPE}};
    for (bool exact : {false, true}) {
        KeyboardInput input(exact);
        std::vector<int> before;
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            input.next_frame();
            headless::set_input({1.0f / 60.0f, frames[i]}, {0.0f, before});
            for (int key : {KEY_SPACE, KEY_RIGHT_ALT, KEY_W, KEY_ESCAPE}) {
                EXPECT_EQ(input.key_down(key), IsKeyDown(key)) << key;
                EXPECT_EQ(input.key_pressed(key), IsKeyPressed(key)) << key;
            }
            before = frames[i];
        }
        EXPECT_EQ(input.sample().held, 0x01) << "W alone; Escape is no script key";
    }
}

// A key that the library would call pressed without a frame between (it never
// is, but a recording must not depend on that) is pressed by the held sets.
TEST(KeyboardInput, ExactKeysComeFromTheHeldSetsNotTheLibrarysMemory) {
    KeyboardInput input(true);
    input.next_frame();
    headless::set_input({1.0f / 60.0f, {KEY_SPACE}}, {0.0f, {KEY_SPACE}});
    // The library's previous frame held Space; this input has read no frame before.
    EXPECT_FALSE(IsKeyPressed(KEY_SPACE));
    EXPECT_TRUE(input.key_pressed(KEY_SPACE));
    input.next_frame();
    EXPECT_FALSE(input.key_pressed(KEY_SPACE));
}

TEST(ScriptInput, FramesKeysAndCommandsAsTheScriptSays) {
    replay::Script script;
    std::string error;
    ASSERT_TRUE(replay::parse_script("floors off\nframe 0.5 SPACE\nframe 0.25 SPACE W\ngun 1\nframe 2\n", "s",
                                     script, error))
        << error;
    ScriptInput input(script);
    Game game{};
    draw_floor_and_ceiling = true;
    struct Expect {
        float dt;
        bool space_down, space_pressed, w_pressed;
    };
    const Expect expect[] = {
        {0.5f, true, true, false}, {0.25f, true, false, true}, {2.0f, false, false, false}};
    for (const Expect& e : expect) {
        ASSERT_TRUE(input.more_frames());
        input.next_frame(game);
        EXPECT_EQ(input.frame_time(), e.dt);
        EXPECT_EQ(input.key_down(KEY_SPACE), e.space_down);
        EXPECT_EQ(input.key_pressed(KEY_SPACE), e.space_pressed);
        EXPECT_EQ(input.key_pressed(KEY_W), e.w_pressed);
    }
    EXPECT_FALSE(input.more_frames());
    EXPECT_FALSE(draw_floor_and_ceiling);
    EXPECT_EQ(game.player.gun, Weapon::PISTOL);
    draw_floor_and_ceiling = true;
}

TEST(InputSeam, WithoutASourceTheGameReadsTheLibrary) {
    headless::set_input({0.125f, {KEY_A}});
    EXPECT_EQ(frame_time(), 0.125f);
    EXPECT_TRUE(key_down(KEY_A));
    EXPECT_TRUE(key_pressed(KEY_A));
    KeyboardInput capped(false);
    set_input_source(&capped);
    headless::set_input({0.125f, {KEY_A}});
    EXPECT_EQ(frame_time(), MAX_FRAME_TIME);
    set_input_source(nullptr);
    EXPECT_EQ(frame_time(), 0.125f);
}
