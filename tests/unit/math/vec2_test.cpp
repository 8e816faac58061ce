/*
 * Pins the exact results of the 2D vector helpers, rounding residue included, so a formula that is
 * equal on paper but rounds differently fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math/vec2.hpp"

using namespace rc;

TEST(Vec2, NormalizeMultipliesByTheReciprocal) {
    Vec2 zero = normalize({0.0, 0.0});
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    Vec2 n = normalize({3.0, 4.0});
    EXPECT_EQ(n.x, 0.6000000000000001);
    EXPECT_EQ(n.y, 0.8);
}

TEST(Vec2, RotateByQuarterTurnsKeepsTheCosineResidue) {
    Vec2 left = rotate({1.0, 0.0}, std::numbers::pi / 2);
    EXPECT_EQ(left.x, 6.123233995736766e-17);
    EXPECT_EQ(left.y, 1.0);
    Vec2 right = rotate({1.0, 0.0}, -std::numbers::pi / 2);
    EXPECT_EQ(right.x, 6.123233995736766e-17);
    EXPECT_EQ(right.y, -1.0);
}

TEST(Vec2, AngleToCartUsesSinglePrecision) {
    Vec2 f = angle_to_cart(static_cast<float>(std::numbers::pi));
    EXPECT_EQ(f.x, -1.0);
    // Pi rounded to float lies slightly above pi, so its sine is a small negative number.
    EXPECT_EQ(f.y, static_cast<double>(std::sin(static_cast<float>(std::numbers::pi))));
    EXPECT_NEAR(f.y, -8.74e-08, 1e-10);
}

TEST(Vec2, DistanceLerpRoundFloorAndSum) {
    Vec2 a{1.25, -7.5}, b{4.0, 2.0};
    EXPECT_EQ(distance(a, a), 0.0);
    EXPECT_EQ(lerp(a, b, 0.0).x, a.x);
    EXPECT_EQ(lerp(a, b, 1.0).y, b.y);
    EXPECT_EQ(distance({0, 0}, {3, 4}), 5.0);
    // Halves round away from zero; rounding to even would give 2 and -2.
    Vec2 r = round({2.5, -2.5});
    EXPECT_EQ(r.x, 3.0);
    EXPECT_EQ(r.y, -3.0);
    EXPECT_EQ(rc::floor(-0.5), -1.0);
    // The leading zero of sum turns -0 + -0 into +0.
    EXPECT_FALSE(std::signbit(sum({-0.0, -0.0})));
}
