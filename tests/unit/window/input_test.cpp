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
#include "window/gamepad_input.hpp"
#include "window/keyboard_input.hpp"
#include "window/mouse_turn.hpp"
#include "window/settings.hpp"

using namespace rc;

// Both modes run the same table: the cap belongs to the frame time itself, whether or not the
// session is being recorded.
TEST(KeyboardInput, TheFrameTimeIsCappedAtAThirtiethOfASecond) {
    struct Case {
        float library;
        float read;
    };
    // The cap is pinned at its edge: 1/30 passes unchanged and the very next float above it is
    // already cut back to 1/30. There is no lower bound, so a frame time of 0 stays 0.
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
            // The library's state is set after next_frame, so the input has to read it when asked
            // and not when the frame is opened. The other KeyboardInput tests use the same order.
            input.next_frame();
            headless::set_input({c.library, {}});
            EXPECT_EQ(input.frame_time(), c.read) << c.library;
            // The sample has to carry the capped time the game was given, not the library's raw
            // one; a 0.3 second frame is sampled as 1/30.
            EXPECT_EQ(input.sample().dt, c.read);
        }
    }
}

// Frames of held keys as the library reports them, and what a game reading
// each frame once is told: with exact, "pressed" is the script's rule over
// the frames read, which is also the library's.
TEST(KeyboardInput, KeysFollowTheLibraryAndTheHeldSetFollowsTheFrames) {
    // Space goes down in frame 0, is held in 1, let go in 2 and down again in 3, so it is pressed
    // in 0 and 3 only. Right Alt is pressed in 3 and merely held in 4.
    const std::vector<std::vector<int>> frames = {
        {KEY_SPACE}, {KEY_SPACE}, {}, {KEY_SPACE, KEY_RIGHT_ALT}, {KEY_RIGHT_ALT}, {KEY_W, KEY_ESCAPE}};
    for (bool exact : {false, true}) {
        KeyboardInput input(exact);
        // Empty at first, so that Space in frame 0 counts as newly pressed for the library too.
        std::vector<int> before;
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            input.next_frame();
            // The second argument is the library's previous frame. It is kept equal to the frame
            // this input read last, which is why both modes must agree with IsKeyPressed here.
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
    // No frame was read before this one, so the held set to compare with is empty and Space is
    // new.
    EXPECT_TRUE(input.key_pressed(KEY_SPACE));
    // The library's state is left as it was. Opening a frame is enough to make Space part of the
    // earlier held set, which ends the press.
    input.next_frame();
    EXPECT_FALSE(input.key_pressed(KEY_SPACE));
}

TEST(ScriptInput, FramesKeysAndCommandsAsTheScriptSays) {
    replay::Script script;
    std::string error;
    // The times are exact in binary, so they can be compared without a tolerance. The last frame
    // lasts 2 seconds and must come back as 2: a script's time is not capped as the keyboard's is.
    ASSERT_TRUE(replay::parse_script("floors off\nframe 0.5 SPACE\nframe 0.25 SPACE W\ngun 1\nframe 2\n", "s",
                                     script, error))
        << error;
    ScriptInput input(script);
    Game game{};
    // This is a global, set to true first so that the script's "floors off" has something to
    // change, and set back to true at the end for whatever test runs next in the process.
    draw_floor_and_ceiling = true;
    struct Expect {
        float dt;
        bool space_down, space_pressed, w_pressed;
    };
    // Space is pressed in the first frame and only held in the second, where W is the new key. The
    // third frame lists no keys, so both are up.
    const Expect expect[] = {
        {0.5f, true, true, false}, {0.25f, true, false, true}, {2.0f, false, false, false}};
    for (const Expect& e : expect) {
        ASSERT_TRUE(input.more_frames());
        // The game is passed in because command lines act on it: "gun 1" stands before the third
        // frame and has put the pistol in the player's hand once that frame has been opened.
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

// The free functions ask the source if one is set and the library otherwise. The same 0.125 second
// frame shows which one answered: the library gives 0.125, the keyboard input the capped time.
TEST(InputSeam, WithoutASourceTheGameReadsTheLibrary) {
    headless::set_input({0.125f, {KEY_A}});
    EXPECT_EQ(frame_time(), 0.125f);
    EXPECT_TRUE(key_down(KEY_A));
    EXPECT_TRUE(key_pressed(KEY_A));
    KeyboardInput capped(false);
    set_input_source(&capped);
    headless::set_input({0.125f, {KEY_A}});
    EXPECT_EQ(frame_time(), MAX_FRAME_TIME);
    // The source is a pointer to a local of this test, so it must be taken back before the test
    // ends, or later reads would go through a dead object.
    set_input_source(nullptr);
    EXPECT_EQ(frame_time(), 0.125f);
}

namespace {

// An ActionSet is indexed by the action's number. It starts with all entries false, so only the
// listed actions are held.
ActionSet holding(std::initializer_list<Action> actions) {
    ActionSet a{};
    for (Action x : actions) a[static_cast<int>(x)] = true;
    return a;
}

// The held set as the names a frame line would list.
std::string names(uint8_t held) {
    std::string s;
    // Bits are walked from the lowest up, so names come out in the order of SCRIPT_KEYS and not in
    // the order the actions were given. The expected strings below must keep that order.
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i)
        if (held & (1u << i)) s += std::string(s.empty() ? "" : " ") + replay::SCRIPT_KEYS[i].name;
    return s;
}

}  // namespace

// The game's keys have no strafe of their own: Left Alt makes A and D strafe instead of turn.
// Strafing alone can therefore be said with keys, but strafing and turning at once cannot, and
// then the strafe goes into the side amount, -1 for left and 1 for right.
TEST(GameKeys, ActionsBecomeTheGamesOwnKeys) {
    struct Case {
        const char* name;
        ActionSet actions;
        std::string keys;
        float side;
    };
    // Strafe left with turn right shows the choice: A with Left Alt would make D strafe as well,
    // so D stays a turn and side becomes -1. If the player holds the modifier, D strafes in any
    // case, so both go out as keys and side stays 0.
    const Case cases[] = {
        {"nothing", holding({}), "", 0.0f},
        {"forward and back", holding({Action::FORWARD, Action::BACK}), "W S", 0.0f},
        {"turning", holding({Action::TURN_LEFT}), "A", 0.0f},
        {"the modifier", holding({Action::STRAFE, Action::TURN_RIGHT}), "D LEFT_ALT", 0.0f},
        {"a strafe alone is Left Alt with A", holding({Action::STRAFE_LEFT}), "A LEFT_ALT", 0.0f},
        {"both strafes", holding({Action::STRAFE_LEFT, Action::STRAFE_RIGHT}), "A D LEFT_ALT", 0.0f},
        {"a strafe while turning is the side amount", holding({Action::STRAFE_LEFT, Action::TURN_RIGHT}), "D",
         -1.0f},
        {"and the other way", holding({Action::STRAFE_RIGHT, Action::TURN_RIGHT, Action::FORWARD}), "W D",
         1.0f},
        {"with the modifier, a turn strafes anyway",
         holding({Action::STRAFE, Action::STRAFE_LEFT, Action::TURN_RIGHT}), "A D LEFT_ALT", 0.0f},
        {"fire and map", holding({Action::FIRE, Action::MAP}), "RIGHT_ALT SPACE", 0.0f},
        {"use", holding({Action::USE}), "E", 0.0f},
        {"use with fire and a walk", holding({Action::USE, Action::FIRE, Action::FORWARD}), "W SPACE E",
         0.0f},
        {"the window's own actions are no game keys",
         holding({Action::FULLSCREEN, Action::SCREENSHOT, Action::HELP}), "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameKeys k = game_keys(c.actions);
        EXPECT_EQ(names(k.held), c.keys);
        EXPECT_EQ(k.side, c.side);
    }
}

// Remapped keys reach the game, and a recording, as the game's own names.
TEST(KeyboardInput, BoundKeysAnswerForTheGamesOwn) {
    Settings settings;
    std::string error;
    // The modern preset switches mouse turning on, so the text switches it off again and leaves
    // only keys and buttons to be read.
    ASSERT_TRUE(parse_settings("[keys]\npreset = \"modern\"\n[mouse]\nturn = false\n", "s", settings, error));
    for (bool exact : {false, true}) {
        KeyboardInput input(exact, settings);
        input.next_frame();
        // Up is forward and gives W, A is strafe left and gives A with Left Alt, Tab is the map
        // and gives Right Alt. The left mouse button fires and gives Space.
        headless::set_input({1.0f / 60.0f, {KEY_UP, KEY_A, KEY_TAB}});
        headless::set_mouse_buttons({MOUSE_BUTTON_LEFT});
        // The question is asked in the game's keys, not the player's: W itself is not held, yet it
        // answers as down because Up is bound to forward.
        EXPECT_TRUE(input.key_down(KEY_W));
        EXPECT_TRUE(input.key_down(KEY_A)) << "A strafes: the game's A with Left Alt";
        EXPECT_FALSE(input.key_down(KEY_D));
        EXPECT_TRUE(input.key_down(KEY_LEFT_ALT));
        EXPECT_TRUE(input.key_pressed(KEY_RIGHT_ALT));
        EXPECT_TRUE(input.key_pressed(KEY_SPACE));
        EXPECT_EQ(names(input.sample().held), "W A LEFT_ALT RIGHT_ALT SPACE");
        // Mouse buttons are set apart from the keys, so they need letting go in a step of their
        // own.
        headless::set_mouse_buttons({});
    }
}

// Use is E in both presets, and wherever it is bound the game reads it as E,
// held and pressed once a press.
TEST(KeyboardInput, UseIsTheGamesEWhereverItIsBound) {
    struct Case {
        const char* name;
        const char* settings;
        int key;         // held by the player
        bool use;        // the game's E
        const char* as;  // the frame line's keys
    };
    // A key serves one action at a time: with E given to fire, holding it is sampled as SPACE and
    // the game's E stays up. Once use is bound to F, E does nothing at all.
    const Case cases[] = {
        {"classic: E", "", KEY_E, true, "E"},
        {"modern: E", "[keys]\npreset = \"modern\"\n[mouse]\nturn = false\n", KEY_E, true, "E"},
        {"bound to F", "[keys]\nuse = [\"F\"]\n", KEY_F, true, "E"},
        {"bound to F, E does nothing", "[keys]\nuse = [\"F\"]\n", KEY_E, false, ""},
        {"E taken by fire", "[keys]\nfire = [\"E\"]\n", KEY_E, false, "SPACE"},
        {"unbound", "[keys]\nuse = []\n", KEY_E, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        std::string error;
        ASSERT_TRUE(parse_settings(c.settings, "s", settings, error)) << error;
        for (bool exact : {false, true}) {
            SCOPED_TRACE(exact ? "recording" : "playing");
            headless::reset();
            KeyboardInput input(exact, settings);
            input.next_frame();
            // A frame with nothing held comes first, so that the key is seen to go down in the
            // frame after it.
            headless::set_input({1.0f / 60.0f, {}});
            EXPECT_FALSE(input.key_down(KEY_E));
            input.next_frame();
            headless::set_input({1.0f / 60.0f, {c.key}});
            EXPECT_EQ(input.key_down(KEY_E), c.use);
            EXPECT_EQ(input.key_pressed(KEY_E), c.use);
            EXPECT_EQ(names(input.sample().held), c.as);
            input.next_frame();
            // The previous frame is given as well, since when playing the library's memory may
            // decide what is a press; without it the held key would look newly pressed there.
            headless::set_input({1.0f / 60.0f, {c.key}}, {1.0f / 60.0f, {c.key}});
            EXPECT_EQ(input.key_down(KEY_E), c.use) << "held on";
            EXPECT_FALSE(input.key_pressed(KEY_E)) << "a press is one frame's";
        }
    }
    headless::reset();
}

// The window is 1600 by 900, so the pointer is held at x = 800 and each read measures the way from
// there. Factors are multiplied as doubles and narrowed once, which lets the results be compared
// exactly.
TEST(MouseTurn, TheCapturedPointerTurnsByItsSidewaysMotion) {
    headless::reset();
    InitWindow(1600, 900, "t");
    MouseSettings settings;
    settings.turn = true;
    settings.sensitivity = 2.0;
    MouseTurn mouse(settings);
    headless::set_mouse_position({10.0f, 10.0f});
    // The first read only captures the pointer. Counted as motion, the jump from 10 to 800 would
    // swing the player round by 790 pixels.
    EXPECT_EQ(mouse.read(), 0.0f) << "the way to the centre is no turn";
    EXPECT_TRUE(headless::cursor_hidden());
    EXPECT_EQ(headless::mouse_position().x, 800.0f);
    headless::set_mouse_position({840.0f, 300.0f});
    // 840 is 40 pixels right of the centre, doubled by the sensitivity. The pointer also moved up
    // to 300, which adds nothing.
    EXPECT_EQ(mouse.read(), static_cast<float>(40.0 * 2.0 * MOUSE_TURN_PER_PIXEL));
    EXPECT_EQ(headless::mouse_position().x, 800.0f) << "held at the centre";
    headless::set_mouse_position({790.0f, 450.0f});
    EXPECT_EQ(mouse.read(), static_cast<float>(-10.0 * 2.0 * MOUSE_TURN_PER_PIXEL));
    // Focus lost: the pointer is given back and nothing turns.
    headless::set_focused(false);
    headless::set_mouse_position({100.0f, 450.0f});
    EXPECT_EQ(mouse.read(), 0.0f);
    EXPECT_FALSE(headless::cursor_hidden());
    EXPECT_EQ(headless::mouse_position().x, 100.0f);
    headless::set_focused(true);
    // Getting the focus back is a new capture: the pointer waited at 100, and its 700 pixels to
    // the centre must not become a turn.
    EXPECT_EQ(mouse.read(), 0.0f) << "taken again";
    EXPECT_TRUE(headless::cursor_hidden());
    settings.invert = true;
    MouseTurn inverted(settings);
    // The capturing read, whose zero is of no interest; without it the motion to 801 would be
    // swallowed.
    inverted.read();
    headless::set_mouse_position({801.0f, 450.0f});
    EXPECT_EQ(inverted.read(), static_cast<float>(-2.0 * MOUSE_TURN_PER_PIXEL));
    // Default settings leave mouse turning off, so even 100 pixels from the centre give no turn.
    MouseTurn off{MouseSettings{}};
    headless::set_mouse_position({900.0f, 450.0f});
    EXPECT_EQ(off.read(), 0.0f);
    headless::reset();
}

TEST(ScriptInput, TurnAndMoveAmountsComeFromTheirLines) {
    replay::Script script;
    std::string error;
    // Amounts hold for their own frame only: the second frame turns by 0 again, and its W is a
    // held key, not a move amount. In move=1,-0.5 the forward part comes first and the side part
    // second.
    ASSERT_TRUE(replay::parse_script("frame 0.5 turn=0.25\nframe 0.5 W\nframe 0.5 move=1,-0.5 turn=-2\n", "s",
                                     script, error))
        << error;
    ScriptInput input(script);
    Game game{};
    const float turns[] = {0.25f, 0.0f, -2.0f};
    const MoveAmount moves[] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, -0.5f}};
    for (int i = 0; i < 3; ++i) {
        input.next_frame(game);
        EXPECT_EQ(input.turn_amount(), turns[i]) << i;
        EXPECT_EQ(input.move_amount().forward, moves[i].forward) << i;
        EXPECT_EQ(input.move_amount().side, moves[i].side) << i;
    }
}

TEST(Gamepad, TheDeadZoneIsCutOutAndTheRestScaledUp) {
    struct Case {
        float v;
        double dead_zone;
        float out;
    };
    // What lies beyond the dead zone is stretched over the full range with its sign kept: 0.6 with
    // a zone of 0.2 gives 0.4 / 0.8 = 0.5. Values past 1 are cut to 1, and a zone of 0 changes
    // nothing.
    const Case cases[] = {
        {0.0f, 0.2, 0.0f},   {0.19f, 0.2, 0.0f}, {-0.19f, 0.2, 0.0f}, {0.6f, 0.2, 0.5f},
        {-0.6f, 0.2, -0.5f}, {1.0f, 0.2, 1.0f},  {1.5f, 0.2, 1.0f},   {0.3f, 0.0, 0.3f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(beyond_dead_zone(c.v, c.dead_zone), c.out) << c.v;
}

namespace {

// The gamepad is off by default, so tests that want it read must enable it.
GamepadSettings pad_on() {
    GamepadSettings g;
    g.enabled = true;
    return g;
}

// Axes run from -1 to 1: a stick pushed up is a negative y, and a trigger at rest is -1, not 0.
headless::Gamepad pad(float lx, float ly, float rx, float rt, std::vector<int> down = {}) {
    headless::Gamepad p;
    p.available = true;
    p.axes[GAMEPAD_AXIS_LEFT_X] = lx;
    p.axes[GAMEPAD_AXIS_LEFT_Y] = ly;
    p.axes[GAMEPAD_AXIS_RIGHT_X] = rx;
    p.axes[GAMEPAD_AXIS_RIGHT_TRIGGER] = rt;
    p.down = std::move(down);
    return p;
}

}  // namespace

TEST(Gamepad, SticksWalkAndTurnButtonsFireAndMap) {
    struct Case {
        const char* name;
        GamepadSettings settings;
        int index;  // where it is plugged in
        headless::Gamepad state;
        float forward, side, turn;
        bool fire, map;
    };
    GamepadSettings inverted = pad_on();
    inverted.invert = true;
    GamepadSettings off;
    const float DT = 0.02f;
    // The stick sets a turning speed, so the angle for a frame is the rate times the frame's
    // length.
    const float FULL_TURN = static_cast<float>(GAMEPAD_TURN_RATE * DT);
    // Stick up and right at once would have length 1.414, so it is scaled back to 1, about 0.7071
    // each way. The trigger has a threshold between 0.2 and 0.8. A pad in slot 2 must be found
    // with the slots before it empty.
    const Case cases[] = {
        {"at rest", pad_on(), 0, pad(0, 0, 0, -1), 0, 0, 0, false, false},
        {"left stick up walks forwards", pad_on(), 0, pad(0, -1, 0, -1), 1, 0, 0, false, false},
        {"and right strafes right", pad_on(), 0, pad(0.6f, 0, 0, -1), 0, 0.5f, 0, false, false},
        {"a corner is no faster", pad_on(), 0, pad(1, -1, 0, -1), 0.70710677f, 0.70710677f, 0, false, false},
        {"right stick turns right", pad_on(), 0, pad(0, 0, 1, -1), 0, 0, FULL_TURN, false, false},
        {"inverted, left", inverted, 0, pad(0, 0, 1, -1), 0, 0, -FULL_TURN, false, false},
        {"the trigger fires", pad_on(), 0, pad(0, 0, 0, 0.8f), 0, 0, 0, true, false},
        {"a light touch does not", pad_on(), 0, pad(0, 0, 0, 0.2f), 0, 0, 0, false, false},
        {"so does A, and Y is the map", pad_on(), 0,
         pad(0, 0, 0, -1, {GAMEPAD_BUTTON_RIGHT_FACE_DOWN, GAMEPAD_BUTTON_RIGHT_FACE_UP}), 0, 0, 0, true,
         true},
        {"plugged in second", pad_on(), 2, pad(0, -1, 0, 0.8f), 1, 0, 0, true, false},
        {"off in the settings", off, 0, pad(0, -1, 1, 0.8f), 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the pad of the case before, which may sit in another slot and would be read
        // instead.
        headless::reset();
        headless::set_gamepad(c.index, c.state);
        const GamepadReading r = GamepadInput(c.settings).read(DT);
        EXPECT_FLOAT_EQ(r.forward, c.forward);
        EXPECT_FLOAT_EQ(r.side, c.side);
        EXPECT_FLOAT_EQ(r.turn, c.turn);
        EXPECT_EQ(r.held[static_cast<int>(Action::FIRE)], c.fire);
        EXPECT_EQ(r.held[static_cast<int>(Action::MAP)], c.map);
    }
    headless::reset();
}

// Plugged in, pulled out, plugged in again: the game reads what is there,
// and fire is pressed once for each pull of the trigger.
TEST(Gamepad, PluggedInAndOutWhileTheGameRuns) {
    Settings settings;
    settings.gamepad = pad_on();
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact);
        headless::reset();
        KeyboardInput input(exact, settings);
        // In the fourth frame the pad is gone, so nothing is held although its trigger still says
        // 1. That makes the fifth frame a fresh press without the trigger having been let go. In
        // the last one the trigger is released and the stick still walks.
        const struct {
            bool plugged;
            float trigger;
            bool fired;
            float forward;
        } frames[] = {{false, -1, false, 0}, {true, 1, true, 1}, {true, 1, false, 1},
                      {false, 1, false, 0},  {true, 1, true, 1}, {true, -1, false, 1}};
        for (const auto& f : frames) {
            input.next_frame();
            headless::set_input({1.0f / 60.0f, {}});
            headless::Gamepad p = pad(0, -1, 0, f.trigger);
            // Only the presence changes; stick and trigger keep their values, so the input must
            // heed availability before the axes.
            p.available = f.plugged;
            headless::set_gamepad(0, p);
            EXPECT_EQ(input.key_pressed(KEY_SPACE), f.fired);
            EXPECT_EQ(input.move_amount().forward, f.forward);
        }
    }
    headless::reset();
}
