// Axis-aligned single-precision rectangles: every overlap test of the game.
#pragma once

#include <cstdint>

#include "math/vec2.hpp"  // the one arrow from math into the model

namespace rc {

enum class RectCorner : int32_t {
    TOP_LEFT = 0,
    TOP_RIGHT = 1,
    BOTTOM_LEFT = 2,
    BOTTOM_RIGHT = 3,
};

struct Rect {
    float x;  // left (smallest x)
    float y;  // top (smallest y; y grows downwards)
    float w;
    float h;

    // Closed rectangle; the point is rounded to float first. NaN gives false.
    bool contains(Vec2 point) const {
        const float px = static_cast<float>(point.x);
        const float py = static_cast<float>(point.y);
        return px >= x && py >= y && x + w >= px && y + h >= py;
    }
    Vec2 corner(RectCorner c) const {
        float cx = x;
        float cy = y;
        switch (c) {
            case RectCorner::TOP_LEFT: break;
            case RectCorner::TOP_RIGHT: cx = x + w; break;
            case RectCorner::BOTTOM_LEFT: cy = y + h; break;
            case RectCorner::BOTTOM_RIGHT:
                cx = x + w;
                cy = y + h;
                break;
        }
        return {static_cast<double>(cx), static_cast<double>(cy)};
    }
    // One-sided: true when a corner of other lies in this rectangle.
    bool contains_rect(const Rect& other) const {
        return contains(other.corner(RectCorner::TOP_LEFT)) ||
               contains(other.corner(RectCorner::TOP_RIGHT)) ||
               contains(other.corner(RectCorner::BOTTOM_LEFT)) ||
               contains(other.corner(RectCorner::BOTTOM_RIGHT));
    }
    // ZERO unless contains_rect(other); otherwise the clipped overlap.
    Rect intersection(const Rect& other) const;
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline constexpr Rect ZERO{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace rc
