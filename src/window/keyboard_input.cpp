#include "window/keyboard_input.hpp"

#include <algorithm>

#include <raylib.h>

#include "script/script.hpp"

namespace rc {

namespace {

// The key's bit in a held set, or 0 for a key no script can list.
uint8_t key_bit(int key) {
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i)
        if (replay::SCRIPT_KEYS[i].code == key) return static_cast<uint8_t>(1u << i);
    return 0;
}

}  // namespace

void KeyboardInput::next_frame() {
    if (sampled_) held_before_ = now_.held;
    sampled_ = false;
}

const FrameSample& KeyboardInput::sample() {
    if (sampled_) return now_;
    now_.dt = std::min(GetFrameTime(), MAX_FRAME_TIME);
    now_.held = 0;
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i) {
        const int code = replay::SCRIPT_KEYS[i].code;
        // A key the library reports pressed counts as held, so that a press
        // is never lost to the recording; the library has not been seen to
        // report one without the other.
        if (IsKeyDown(code) || IsKeyPressed(code)) now_.held |= static_cast<uint8_t>(1u << i);
    }
    sampled_ = true;
    return now_;
}

float KeyboardInput::frame_time() { return sample().dt; }

bool KeyboardInput::key_down(int key) {
    const uint8_t bit = key_bit(key);
    if (!exact_ || bit == 0) return IsKeyDown(key);
    return (sample().held & bit) != 0;
}

bool KeyboardInput::key_pressed(int key) {
    const uint8_t bit = key_bit(key);
    if (!exact_ || bit == 0) return IsKeyPressed(key);
    return (sample().held & bit) != 0 && (held_before_ & bit) == 0;
}

}  // namespace rc
