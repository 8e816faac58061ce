#include "window/mouse_turn.hpp"

#include <raylib.h>

namespace rc {

namespace {

Vector2 window_centre() {
    return {static_cast<float>(GetScreenWidth() / 2), static_cast<float>(GetScreenHeight() / 2)};
}

void hold_at_centre() {
    const Vector2 c = window_centre();
    SetMousePosition(static_cast<int>(c.x), static_cast<int>(c.y));
}

}  // namespace

float MouseTurn::read() {
    if (!settings_.turn) return 0.0f;
    if (!IsWindowFocused()) {
        release();
        return 0.0f;
    }
    if (!captured_) {
        // The pointer's way to the centre is no turn.
        HideCursor();
        hold_at_centre();
        captured_ = true;
        return 0.0f;
    }
    // Where the pointer went since it was put back: every motion of the
    // frame summed, however many events it came in.
    const float dx = GetMousePosition().x - window_centre().x;
    hold_at_centre();
    const double turn = static_cast<double>(dx) * settings_.sensitivity * MOUSE_TURN_PER_PIXEL;
    return static_cast<float>(settings_.invert ? -turn : turn);
}

void MouseTurn::release() {
    if (!captured_) return;
    ShowCursor();
    captured_ = false;
}

}  // namespace rc
