/*
 * Reads the first connected gamepad into one frame's walk, turn and held actions. Stick axes pass
 * through beyond_dead_zone before they are scaled, while buttons and the right trigger only ever
 * set an action as held.
 */
#include "window/gamepad_input.hpp"

#include <algorithm>
#include <cmath>

#include <raylib.h>

namespace rc {

namespace {

constexpr int MOST_GAMEPADS = 4;

void hold(GamepadReading& r, Action a, bool down) {
    if (down) r.held[static_cast<int>(a)] = true;
}

}  // namespace

float beyond_dead_zone(float v, double dead_zone) {
    const double m = std::fabs(static_cast<double>(v));
    if (m <= dead_zone) return 0.0f;
    // Rescaled so that motion starts from 0 at the zone's edge instead of jumping: with a zone of
    // 0.2, a reading of 0.6 gives 0.5 and 1 gives 1.
    const double scaled = std::min(1.0, (m - dead_zone) / (1.0 - dead_zone));
    return static_cast<float>(v < 0.0f ? -scaled : scaled);
}

GamepadReading GamepadInput::read(float dt) const {
    GamepadReading r;
    if (!settings_.enabled) return r;
    int pad = 0;
    while (pad < MOST_GAMEPADS && !IsGamepadAvailable(pad)) ++pad;
    if (pad == MOST_GAMEPADS) return r;

    const double dz = settings_.dead_zone;
    // The library reports a stick pushed up as negative, hence the sign.
    r.forward = -beyond_dead_zone(GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_Y), dz);
    r.side = beyond_dead_zone(GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_X), dz);
    // Pushed to a corner the stick walks no faster than straight ahead. The
    // squares and their sum are exact in double and its square root is
    // IEEE's, so the length is one number on every machine.
    const double fwd = static_cast<double>(r.forward);
    const double side = static_cast<double>(r.side);
    const float len = static_cast<float>(std::sqrt(fwd * fwd + side * side));
    // A corner reading of (1, 1) has length 1.414 and becomes about (0.707, 0.707); shorter pushes
    // keep their length, so slow walking still works.
    if (len > 1.0f) {
        r.forward /= len;
        r.side /= len;
    }
    // Scaled by the frame's time, so a held stick turns as far in a second at any frame rate.
    // Inverting affects this turn alone, not the turn buttons below.
    const double turn = static_cast<double>(
                            beyond_dead_zone(GetGamepadAxisMovement(pad, GAMEPAD_AXIS_RIGHT_X), dz)) *
                        settings_.sensitivity * GAMEPAD_TURN_RATE * static_cast<double>(dt);
    r.turn = static_cast<float>(settings_.invert ? -turn : turn);

    hold(r, Action::FIRE,
         IsGamepadButtonDown(pad, GAMEPAD_BUTTON_RIGHT_FACE_DOWN) ||
             GetGamepadAxisMovement(pad, GAMEPAD_AXIS_RIGHT_TRIGGER) > TRIGGER_DOWN);
    hold(r, Action::USE, IsGamepadButtonDown(pad, GAMEPAD_BUTTON_RIGHT_FACE_LEFT));
    hold(r, Action::MAP, IsGamepadButtonDown(pad, GAMEPAD_BUTTON_RIGHT_FACE_UP));
    hold(r, Action::FORWARD, IsGamepadButtonDown(pad, GAMEPAD_BUTTON_LEFT_FACE_UP));
    hold(r, Action::BACK, IsGamepadButtonDown(pad, GAMEPAD_BUTTON_LEFT_FACE_DOWN));
    hold(r, Action::TURN_LEFT, IsGamepadButtonDown(pad, GAMEPAD_BUTTON_LEFT_FACE_LEFT));
    hold(r, Action::TURN_RIGHT, IsGamepadButtonDown(pad, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
    return r;
}

}  // namespace rc
