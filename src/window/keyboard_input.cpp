/*
 * Turns bound keys, mouse buttons, mouse motion and the gamepad into the game's eight script keys
 * and its turn and move amounts. sample() reads them all at most once a frame and keeps the result
 * until next_frame() clears the mark. With exact_ set, the script keys are answered from that kept
 * sample; without it the bound keys are asked of the library at each question, and only the
 * gamepad's part is kept. next_frame() has to run before each frame, or the old sample goes on
 * answering.
 */
#include "window/keyboard_input.hpp"

#include <algorithm>

#include <raylib.h>

#include "script/script.hpp"
#include "window/key_names.hpp"

namespace rc {

namespace {

bool code_down(int code) {
    return is_mouse_code(code) ? IsMouseButtonDown(code - MOUSE_CODE_BASE) : IsKeyDown(code);
}

bool code_pressed(int code) {
    return is_mouse_code(code) ? IsMouseButtonPressed(code - MOUSE_CODE_BASE) : IsKeyPressed(code);
}

// A key the library reports pressed counts as held, so that a press is never
// lost to the recording; the library has not been seen to report one without
// the other.
bool any_held(const std::vector<int>& codes) { return any_down(codes) || any_pressed(codes); }

bool has(const ActionSet& a, Action action) { return a[static_cast<int>(action)]; }

}  // namespace

bool any_down(const std::vector<int>& codes) { return std::any_of(codes.begin(), codes.end(), code_down); }

bool any_pressed(const std::vector<int>& codes) {
    return std::any_of(codes.begin(), codes.end(), code_pressed);
}

GameKeys game_keys(const ActionSet& a) {
    const bool modifier = has(a, Action::STRAFE);
    const bool turning = has(a, Action::TURN_LEFT) || has(a, Action::TURN_RIGHT);
    const bool strafe_left = has(a, Action::STRAFE_LEFT);
    const bool strafe_right = has(a, Action::STRAFE_RIGHT);
    // With TURN_LEFT and STRAFE_RIGHT held and no modifier this is false: only keys[1] is set and
    // side becomes 1, so the player turns left while moving right.
    const bool strafes_as_keys = modifier || !turning;

    GameKeys k;
    // The order is part of the result: index i becomes bit i of held, which script_key_bit is
    // tested against.
    bool keys[replay::SCRIPT_KEY_COUNT] = {};  // W A S D LEFT_ALT RIGHT_ALT SPACE E
    keys[0] = has(a, Action::FORWARD);
    keys[1] = has(a, Action::TURN_LEFT) || (strafes_as_keys && strafe_left);
    keys[2] = has(a, Action::BACK);
    keys[3] = has(a, Action::TURN_RIGHT) || (strafes_as_keys && strafe_right);
    keys[4] = modifier || (strafes_as_keys && (strafe_left || strafe_right));
    keys[5] = has(a, Action::MAP);
    keys[6] = has(a, Action::FIRE);
    keys[7] = has(a, Action::USE);
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i)
        if (keys[i]) k.held |= static_cast<uint8_t>(1u << i);
    if (!strafes_as_keys) k.side = static_cast<float>(strafe_right) - static_cast<float>(strafe_left);
    return k;
}

ActionSet KeyboardInput::actions(bool (*asked)(const std::vector<int>&), const ActionSet& pad) const {
    ActionSet a{};
    for (int i = 0; i < ACTION_COUNT; ++i) a[i] = pad[i] || asked(bindings_.keys[i]);
    return a;
}

ActionSet KeyboardInput::pad_held() {
    if (!pad_on_) return ActionSet{};
    sample();  // the gamepad is read with the rest of the frame
    return pad_now_.held;
}

ActionSet KeyboardInput::pad_pressed() {
    const ActionSet now = pad_held();
    ActionSet p{};
    for (int i = 0; i < ACTION_COUNT; ++i) p[i] = now[i] && !pad_before_[i];
    return p;
}

// Only a sampled frame moves its held sets back; after a frame in which nothing was asked, the
// older sets stay as the ones to compare with.
void KeyboardInput::next_frame() {
    if (sampled_) {
        held_before_ = now_.held;
        pad_before_ = pad_now_.held;
    }
    sampled_ = false;
}

const FrameSample& KeyboardInput::sample() {
    if (sampled_) return now_;
    // The capped time also goes to the gamepad, so the stick's turn covers the same time as the
    // game's step.
    now_.dt = std::min(GetFrameTime(), MAX_FRAME_TIME);
    pad_now_ = pad_.read(now_.dt);
    const GameKeys keys = game_keys(actions(any_held, pad_now_.held));
    now_.held = keys.held;
    now_.turn = mouse_.read() + pad_now_.turn;
    now_.forward = pad_now_.forward;
    // A strafe key and the stick together stay at full speed: 1 from the key and 0.5 from the
    // stick give 1.
    now_.side = std::clamp(keys.side + pad_now_.side, -1.0f, 1.0f);
    sampled_ = true;
    return now_;
}

float KeyboardInput::frame_time() { return sample().dt; }

bool KeyboardInput::key_down(int key) {
    // A key that is none of the script's has no bit and goes straight to the library, whatever
    // exact_ says.
    const uint8_t bit = replay::script_key_bit(key);
    if (bit == 0) return IsKeyDown(key);
    if (!exact_) return (game_keys(actions(any_down, pad_held())).held & bit) != 0;
    return (sample().held & bit) != 0;
}

bool KeyboardInput::key_pressed(int key) {
    const uint8_t bit = replay::script_key_bit(key);
    if (bit == 0) return IsKeyPressed(key);
    if (!exact_) return (game_keys(actions(any_pressed, pad_pressed())).held & bit) != 0;
    return (sample().held & bit) != 0 && (held_before_ & bit) == 0;
}

float KeyboardInput::turn_amount() { return sample().turn; }

MoveAmount KeyboardInput::move_amount() { return {sample().forward, sample().side}; }

}  // namespace rc
