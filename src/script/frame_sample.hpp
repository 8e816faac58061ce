// What one frame of the real window read, as a recording writes it down.
#pragma once

#include <cstdint>

namespace rc {

// Its frame time, the keys it saw held (bit i for replay::SCRIPT_KEYS[i]) and
// the mouse's and the gamepad's turn and move amounts.
struct FrameSample {
    float dt = 0.0f;
    uint8_t held = 0;
    float turn = 0.0f;
    float forward = 0.0f;
    float side = 0.0f;
};

}  // namespace rc
