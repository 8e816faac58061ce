// What one frame of the real window read, as a recording writes it down.
#pragma once

#include <cstdint>

namespace rc {

// Its frame time and the keys it saw held, bit i for replay::SCRIPT_KEYS[i].
struct FrameSample {
    float dt = 0.0f;
    uint8_t held = 0;
};

}  // namespace rc
