/*
 * Checks the float rectangle geometry and the boxes that a Body and a Player centre on a position.
 * Most tests walk a table of inputs and wanted results. Values are compared for exact equality, so
 * the tables pin where a double is rounded to float as well as the geometry itself. Changing the
 * order of the arithmetic, or the precision of one step, can therefore fail a test even when the
 * shape is still right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/rect.hpp"
#include "model/assets.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/lines.hpp"
#include "model/records.hpp"
#include "model/state.hpp"

using namespace rc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Compares field by field without a tolerance, so a failure names the field that differs and a
// change in the last bit is caught.
void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
}

}  // namespace

// Points on all four edges count as inside. The point is rounded to float before it is compared:
// 1.00000001 becomes exactly 1 and is inside, while 1.0000001 becomes the next float above 1 and
// is outside. A NaN coordinate is outside.
TEST(SimRect, ContainsIsClosedAndRoundsThePointToFloat) {
    struct Case {
        Rect r;
        Vec2 p;
        bool in;
    };
    const Rect unit{0, 0, 1, 1};
    const Case cases[] = {
        {unit, {0.0, 0.0}, true},        {unit, {1.0, 1.0}, true},
        {unit, {1.0, 0.0}, true},        {unit, {0.5, 1.0}, true},
        {unit, {1.0000001, 0.5}, false},  // float 1.0000001192092896
        {unit, {1.00000001, 0.5}, true},  // float exactly 1
        {unit, {-1e-7, 0.5}, false},     {unit, {0.5, -1e-7}, false},
        {unit, {0.5, 1.0000001}, false}, {unit, {NaN, 0.5}, false},
        {unit, {0.5, NaN}, false},       {MAP_RECT, {30.0, 30.0}, true},  // inside although it names no cell
        {MAP_RECT, {0.0, 0.0}, true},    {MAP_RECT, {30.0001, 3.0}, false},
        {MAP_RECT, {-0.5, 3.0}, false},  {MAP_RECT, {-std::numeric_limits<double>::infinity(), 3.0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.contains(c.p), c.in) << "point (" << c.p.x << ", " << c.p.y << ")";
}

TEST(SimRect, CornersAreFloatSumsWidened) {
    struct Case {
        Rect r;
        RectCorner c;
        Vec2 want;
    };
    const Rect r{1, 2, 3, 4};
    // 0.1f and 0.2f change places between the axes, so x + w and y + h both give the same inexact
    // sum. The whole numbers in r add up exactly in float and in double, so they could not tell
    // the two apart.
    const Rect fractional{0.1f, 0.2f, 0.2f, 0.1f};
    const Case cases[] = {
        {r, RectCorner::TOP_LEFT, {1, 2}},
        {r, RectCorner::TOP_RIGHT, {4, 2}},
        {r, RectCorner::BOTTOM_LEFT, {1, 6}},
        {r, RectCorner::BOTTOM_RIGHT, {4, 6}},
        // 0.1f + 0.2f rounded to float, not the double sum 0.30000000447034836.
        {fractional, RectCorner::TOP_RIGHT, {0.30000001192092896, 0.20000000298023224}},
        {fractional, RectCorner::BOTTOM_RIGHT, {0.30000001192092896, 0.30000001192092896}},
    };
    for (const Case& c : cases) {
        Vec2 got = c.r.corner(c.c);
        EXPECT_EQ(got.x, c.want.x) << "corner " << int(c.c);
        EXPECT_EQ(got.y, c.want.y) << "corner " << int(c.c);
    }
}

// One corner of the other rect inside r, edges included, is enough for true; the other rect need
// not fit. The order of the two matters: the 3 by 3 rect contains the unit one, but asking the
// unit one about the 3 by 3 gives false.
TEST(SimRect, ContainsRectLooksOnlyAtTheOtherRectsCorners) {
    struct Case {
        Rect r;
        Rect other;
        bool want;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0, 1, 1}, true},
        {{2.5f, -3.25f, 0.0f, 7.0f}, {2.5f, -3.25f, 0.0f, 7.0f}, true},
        {{0, 0, 1, 1}, {-1, -1, 3, 3}, false},  // covers it, but no corner inside
        {{-1, -1, 3, 3}, {0, 0, 1, 1}, true},
        {{0, 1, 3, 1}, {1, 0, 1, 3}, false},  // a plus sign, either way round
        {{1, 0, 1, 3}, {0, 1, 3, 1}, false},
        {{0, 0, 1, 1}, {1, 1, 1, 1}, true},  // only a corner shared
        {{0, 0, 1, 1}, {0.5f, -2, 0.2f, 1}, false},
        {{0, 0, 1, 1}, {0.5f, -2, 0.2f, 2}, true},  // bottom corners on the top edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.contains_rect(c.other), c.want)
            << "{" << c.r.x << "," << c.r.y << "," << c.r.w << "," << c.r.h << "} vs {" << c.other.x << ","
            << c.other.y << "," << c.other.w << "," << c.other.h << "}";
}

TEST(SimRect, IntersectionClipsOrGivesZero) {
    struct Case {
        Rect other;
        Rect want;
    };
    const Rect r{0, 0, 1, 1};
    // The last case shows the clipping: x runs from -0.5 to 0.5, the left end moves to 0, and a
    // width of 0.5 remains. The rect that covers r gives ZERO, so that result does not prove that
    // the two are apart.
    const Case cases[] = {
        {{0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{1, 0, 1, 1}, {1, 0, 0, 1}},  // shared edge: zero width, not ZERO
        {{1, 1, 1, 1}, {1, 1, 0, 0}},  // shared corner
        {{-1, -1, 3, 3}, ZERO},        // one-sided test fails first
        {{2, 2, 1, 1}, ZERO},
        {{-0.5f, 0.25f, 1, 0.5f}, {0, 0.25f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) expect_rect(r.intersection(c.other), c.want);
    EXPECT_TRUE(r.intersection({-1, -1, 3, 3}) == ZERO);
    // Touching along an edge gives {1, 0, 0, 1}, which has no area yet differs from ZERO, so a
    // comparison with ZERO tells touching from a miss.
    EXPECT_FALSE(r.intersection({1, 0, 1, 1}) == ZERO);
}

TEST(SimRect, CentredBoxRoundsPositionAndScaleToFloatFirst) {
    struct Case {
        Vec2 pos;
        Vec2 scale;
        Rect want;
    };
    // The last case shows why the order of rounding matters. 0.21 as a float is about
    // 0.2099999934, so x is about -0.2900000066 and rounds to -0.2900000215. Starting from the
    // double 0.21 would give -0.2899999917.
    const Case cases[] = {
        {{2, 3}, {1, 1}, {1.5f, 2.5f, 1, 1}},
        {{2, 3}, {0, 0}, {2, 3, 0, 0}},
        // float(0.1) - 0.5 * float(0.2) is exactly 0 in double.
        {{0.1, 0.1}, {0.2, 0.2}, {0, 0, 0.2f, 0.2f}},
        {{10.3, 2.7}, {0.5, 0.25}, {10.050000190734863f, 2.5750000476837158f, 0.5f, 0.25f}},
        {{0.21, 10}, {1, 1}, {-0.2900000214576721f, 9.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        Body b = new_body(c.scale.x, c.scale.y);
        expect_rect(b.centred_box(c.pos), c.want);
    }
}

TEST(SimRect, PlayerHitboxIsAFixedFloatSquare) {
    Player p{};
    p.pos = {3.0, 6.0};
    p.body = new_body(5.0, 7.0);  // the hitbox ignores the body's size
    const Rect box = p.centred_hitbox();
    EXPECT_EQ(box.x, 2.9000000953674316f);
    EXPECT_EQ(box.y, 5.900000095367432f);
    EXPECT_EQ(box.w, 0.20000000298023224f);
    EXPECT_EQ(box.h, 0.20000000298023224f);
    // Widening a float to double is exact, so these two lines compare the stored value with its
    // full decimal form, whereas a literal with an f suffix is itself rounded first.
    EXPECT_EQ(static_cast<double>(box.x), 2.9000000953674316);
    EXPECT_EQ(static_cast<double>(box.y), 5.900000095367432);

    // float(5.6) + (-0.1f) lands exactly on 5.5 in single precision.
    p.pos = {5.6, 7.0};
    EXPECT_EQ(p.centred_hitbox().x, 5.5f);
    // A float sum, not float(2.05 - 0.1), which would be 1.9500000476837158.
    p.pos = {2.05, 0.15};
    EXPECT_EQ(p.centred_hitbox().x, 1.9499999284744263f);
    // 0.15f - 0.1f keeps the error of both operands, so the result is not the float nearest to
    // 0.05, which is about 0.0500000007.
    EXPECT_EQ(p.centred_hitbox().y, 0.05000000447034836f);
}
