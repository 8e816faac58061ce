/*
 * Clips one rectangle to another once the header's corner test has passed.
 */
#include "math/rect.hpp"

#include <algorithm>

namespace rc {

Rect Rect::intersection(const Rect& other) const {
    if (!contains_rect(other)) return ZERO;
    float left = std::max(x, other.x);
    float top = std::max(y, other.y);
    float right = std::min(x + w, other.x + other.w);
    float bottom = std::min(y + h, other.y + other.h);
    // (0, 0, 4, 4) with (3, 3, 4, 4) gives (3, 3, 1, 1).
    return Rect{left, top, right - left, bottom - top};
}

}  // namespace rc
