// The gamepad, through the graphics library's gamepad functions: the first
// one plugged in, looked for again every frame, so that one plugged in or out
// while the game runs is taken or let go at once.
#pragma once

#include "window/settings.hpp"

namespace rc {

// The south face button (A) or the right trigger fires, the west one (X)
// uses, the north one (Y) switches the minimap, the d-pad walks and turns as
// the keys do.
inline constexpr float TRIGGER_DOWN = 0.5f;  // of the trigger's travel from -1 (let go) to 1

struct GamepadReading {
    ActionSet held{};
    float forward = 0.0f, side = 0.0f;  // the left stick, each -1 to 1
    float turn = 0.0f;                  // radians to the right in this frame
};

// A stick's value with the dead zone taken out: 0 inside it, then rising
// from 0 at its edge to 1 at the stick's full travel, so that nothing jumps.
float beyond_dead_zone(float v, double dead_zone);

class GamepadInput {
public:
    explicit GamepadInput(const GamepadSettings& settings) : settings_(settings) {}
    // Once a frame, dt the frame time the game reads.
    GamepadReading read(float dt) const;

private:
    GamepadSettings settings_;
};

}  // namespace rc
