// Pixels and the fixed sizes of the frame buffer, the window and the minimap.
#pragma once

#include <cstdint>

namespace rc {

inline constexpr int SCREEN_WIDTH = 800;   // frame buffer
inline constexpr int SCREEN_HEIGHT = 450;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr int HORIZON = SCREEN_HEIGHT / 2;  // row 225: eye level
inline constexpr int WINDOW_WIDTH = 1600;
inline constexpr int WINDOW_HEIGHT = 900;

// The minimap's scale, which the collision step's obstacle boxes share.
inline constexpr int PIXELS_PER_CELL = 50;

struct Colour {
    uint8_t r, g, b, a;
};
static_assert(sizeof(Colour) == 4, "Colour must match the 32-bit RGBA pixel format");

inline bool operator==(Colour a, Colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// What the window and the frame buffer are cleared to every frame.
inline constexpr Colour BACKGROUND{24, 24, 24, 255};

}  // namespace rc
