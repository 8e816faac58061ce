// Turning with the mouse: the pointer is hidden and held at the window's
// centre while the window has the focus, and its sideways motion since the
// last frame is the frame's turn.
#pragma once

#include "window/settings.hpp"

namespace rc {

class MouseTurn {
public:
    explicit MouseTurn(const MouseSettings& settings) : settings_(settings) {}

    // Once a frame: radians to turn right (0 with turning off, in the frame
    // that captures the pointer and while the window is not focused).
    float read();
    // Gives the pointer back (the window has lost the focus).
    void release();

private:
    MouseSettings settings_;
    bool captured_ = false;
};

}  // namespace rc
