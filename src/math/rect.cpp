#include "math/rect.hpp"

#include <algorithm>

namespace rc {

bool Rect::contains(Vec2 point) const {
    float px = static_cast<float>(point.x);
    float py = static_cast<float>(point.y);
    return px >= x && py >= y && x + w >= px && y + h >= py;
}

Vec2 Rect::corner(RectCorner c) const {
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

bool Rect::contains_rect(const Rect& other) const {
    return contains(other.corner(RectCorner::TOP_LEFT)) || contains(other.corner(RectCorner::TOP_RIGHT)) ||
           contains(other.corner(RectCorner::BOTTOM_LEFT)) ||
           contains(other.corner(RectCorner::BOTTOM_RIGHT));
}

Rect Rect::intersection(const Rect& other) const {
    if (!contains_rect(other)) return ZERO;
    float left = std::max(x, other.x);
    float top = std::max(y, other.y);
    float right = std::min(x + w, other.x + other.w);
    float bottom = std::min(y + h, other.y + other.h);
    return Rect{left, top, right - left, bottom - top};
}

}  // namespace rc
