// The real window's keyboard, mouse and clock, as the game reads them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "script/frame_sample.hpp"
#include "simulation/input.hpp"
#include "window/gamepad_input.hpp"
#include "window/mouse_turn.hpp"
#include "window/settings.hpp"

namespace rc {

// A frame of the real window counts at most this long: a stall (a suspended
// machine, a stopped process) would otherwise be one long step, and a body
// that moves more than about a cell in a step passes walls.
inline constexpr float MAX_FRAME_TIME = 1.0f / 30.0f;

// Whether any of the keys (or mouse buttons) is down, or went down this frame.
bool any_down(const std::vector<int>& codes);
bool any_pressed(const std::vector<int>& codes);

// The game's own keys for a set of held actions, and the strafe that they
// cannot say. Forward is W, back S, fire Space, use E, map Right Alt; the turning
// actions are A and D, and the strafe modifier Left Alt, which turns them
// into strafes. A strafe action is Left Alt with A or D, unless a turning
// action is held without the modifier: Left Alt would make that turn a
// strafe, so the strafe goes to the side amount instead (1 right, -1 left).
struct GameKeys {
    uint8_t held = 0;  // bit i: replay::SCRIPT_KEYS[i]
    float side = 0.0f;
};
GameKeys game_keys(const ActionSet& actions);

// The library's frame time, capped, the bound keys (and the gamepad's
// buttons) as the game's own, and the mouse's and the sticks' amounts. The library's answers are read once a
// frame, after the events of that frame have been taken in (the first question in a frame reads them; the
// game asks only once the frame has been drawn).
//
// With exact set, every key answer comes from the frame's held set, pressed
// meaning "held now and not in the previous frame", which is the replay
// script's own rule: a recording of the frames then gives the game, replayed,
// the very answers it had in the window. Without it (the game started with no
// argument) the keys are the library's answers for the bound keys.
class KeyboardInput : public InputSource {
public:
    explicit KeyboardInput(bool exact, const Settings& settings = Settings{})
        : exact_(exact),
          bindings_(settings.keys),
          mouse_(settings.mouse),
          pad_(settings.gamepad),
          pad_on_(settings.gamepad.enabled) {}

    // Called before each frame: the next question reads the library afresh.
    void next_frame();
    // The frame's reading, taken now if nothing has asked yet.
    const FrameSample& sample();

    float frame_time() override;
    bool key_down(int key) override;
    bool key_pressed(int key) override;
    float turn_amount() override;
    MoveAmount move_amount() override;

private:
    // The actions the bound keys ask for, with the gamepad's held ones.
    ActionSet actions(bool (*asked)(const std::vector<int>&), const ActionSet& pad) const;
    // The gamepad's actions held now (none with the gamepad off), and those
    // held now and not in the frame before.
    ActionSet pad_held();
    ActionSet pad_pressed();

    bool exact_;
    Bindings bindings_;
    MouseTurn mouse_;
    GamepadInput pad_;
    bool pad_on_;
    GamepadReading pad_now_{};
    ActionSet pad_before_{};
    bool sampled_ = false;
    FrameSample now_{};
    uint8_t held_before_ = 0;
};

}  // namespace rc
