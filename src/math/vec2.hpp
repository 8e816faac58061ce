// Two-component double vector and the only vector maths the game uses.
// Each operation is written in the exact form the results depend on, so keep
// the order of every addition and multiplication as it is.
#pragma once

#include <cmath>

#include "math/trig.hpp"

namespace rc {

struct Vec2 {
    double x;
    double y;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 v, double s) { return {v.x * s, v.y * s}; }
inline Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
inline Vec2& operator+=(Vec2& a, Vec2 b) {
    a = a + b;
    return a;
}

// (0 + x) + y: the leading zero turns a -0 sum into +0, as the game always had it.
inline double sum(Vec2 v) { return (0.0 + v.x) + v.y; }
inline double dot(Vec2 a, Vec2 b) { return sum(a * b); }
inline double length(Vec2 v) { return std::sqrt(dot(v, v)); }
inline double distance(Vec2 a, Vec2 b) { return length(a - b); }

// Multiplies by the reciprocal rather than dividing: (3, 4) gives
// (0.6000000000000001, 0.8).
inline Vec2 normalize(Vec2 v) {
    double len = length(v);
    if (len == 0.0) return v;
    return v * (1.0 / len);
}

inline Vec2 rotate(Vec2 v, double a) {
    double c = cr_cos(a);
    double s = cr_sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline Vec2 lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }
inline Vec2 round(Vec2 v) { return {std::round(v.x), std::round(v.y)}; }
inline double floor(double s) { return std::floor(s); }

// The facing vector: cosine and sine in single precision, then widened.
inline Vec2 angle_to_cart(float a) {
    return {static_cast<double>(cr_cosf(a)), static_cast<double>(cr_sinf(a))};
}

}  // namespace rc
