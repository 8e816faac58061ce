// The fast path: the argument reduced by pi/2 in double-double, the Taylor
// series of sine or cosine of the remainder in double-double (its small tail
// in double), then a rounding test: the result, within its error bound, must
// round to one number, else MPFR decides (math/trig_exact.cpp). The error is
// at most 2^-71.0 of the result on three million arguments measured against MPFR;
// the test allows 2^-66, so about one double in 5,000 takes the slow path.
// A float argument is first tried in plain double (float_in_double below).
#include "math/trig.hpp"

#include <cmath>
#include <cstdint>

#include "math/double_double.hpp"
#include "math/trig_exact.hpp"

namespace rc {

namespace {

using dd::DD;
using exact::Trig;

// pi/2 as C1 + C2 + C3 + C4: the first three of 33 bits, so that k * Ci is
// exact for |k| < 2^20; together about 160 bits.
constexpr double PIO2_1 = 0x1.921fb544p+0;
constexpr double PIO2_2 = 0x1.0b4611a6p-34;
constexpr double PIO2_3 = 0x1.3198a2ep-69;
constexpr double PIO2_4 = 0x1.b839a252049c1p-104;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
// Beyond this the quotient k no longer fits the exact products.
constexpr double REDUCE_LIMIT = 0x1p20;
// The tail is rounded at about 2^-133 (its terms are under 2^-82): down to
// this remainder that is at most 2^-73 of it. A smaller one (about one
// argument in 2^60) goes to the exact path. The double nearest pi/2 leaves
// about 2^-54, so the strafe's quarter turn stays on the fast path.
constexpr double SMALLEST_REMAINDER = 0x1p-60;
// Below this sin x and tan x round to x, and cos x to 1 (|x|^3/3 and x^2/2
// are under half an ulp).
constexpr double TINY = 0x1p-27;
// The relative error the rounding test allows: 32 times the largest measured.
constexpr double BOUND = 0x1p-66;

// Taylor coefficients in double-double: 1/n! with the series' signs.
constexpr DD SIN3 = {-0x1.5555555555555p-3, -0x1.5555555555555p-57};
constexpr DD SIN5 = {0x1.1111111111111p-7, 0x1.1111111111111p-63};
constexpr DD SIN7 = {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73};
constexpr DD COS2 = {-0x1p-1, 0.0};
constexpr DD COS4 = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr DD COS6 = {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65};

struct Reduced {
    DD r;           // x - k pi/2, |r| <= pi/4 and a little
    unsigned turn;  // k mod 4
};

// x - k pi/2 with k the nearest integer to x 2/pi. The first difference is
// exact (both are multiples of 2^-53 and it is under 1), the next two are
// exact sums, so only the tail, some 2^-50 of the remainder at most, is
// rounded. False when x is out of reach of the fast path.
bool reduce(double x, Reduced& out) {
    if (!(std::fabs(x) <= REDUCE_LIMIT)) return false;
    const double k = std::nearbyint(x * TWO_OVER_PI);
    const double s1 = x - k * PIO2_1;
    const DD s2 = dd::two_sum(s1, -(k * PIO2_2));
    const DD s3 = dd::two_sum(s2.hi, -(k * PIO2_3));
    const DD p4 = dd::two_prod(k, PIO2_4);
    const double tail = ((s3.lo + s2.lo) - p4.hi) - p4.lo;
    if (std::fabs(s3.hi) < SMALLEST_REMAINDER && k != 0.0) return false;
    out.r = dd::fast_two_sum(s3.hi, tail);
    out.turn = static_cast<unsigned>(static_cast<int64_t>(k)) & 3u;
    return true;
}

// c + z (w), the Horner step in double-double.
DD step(DD c, DD z, DD w) { return dd::add(c, dd::mul(z, w)); }

// The series' tails from x^9 and x^8: at most 2^-21 of the result, so the
// rounding of double arithmetic costs under 2^-72 of it.
double sin_tail(double z) {
    return 0x1.71de3a556c734p-19 +
           z * (-0x1.ae64567f544e4p-26 +
                z * (0x1.6124613a86d09p-33 +
                     z * (-0x1.ae7f3e733b81fp-41 +
                          z * (0x1.952c77030ad4ap-49 +
                               z * (-0x1.2f49b46814157p-57 + z * 0x1.71b8ef6dcf572p-66)))));
}
double cos_tail(double z) {
    return 0x1.a01a01a01a01ap-16 +
           z * (-0x1.27e4fb7789f5cp-22 +
                z * (0x1.1eed8eff8d898p-29 +
                     z * (-0x1.93974a8c07c9dp-37 +
                          z * (0x1.ae7f3e733b81fp-45 +
                               z * (-0x1.6827863b97d97p-53 +
                                    z * (0x1.e542ba4020225p-62 + z * -0x1.0ce396db7f853p-70))))));
}

// sin r = r + r z (s3 + z (s5 + z (s7 + z tail))), z = r^2; the terms
// dropped past x^21 are under 2^-80 of it.
DD sin_series(DD r, DD z) {
    DD p = {sin_tail(z.hi), 0.0};
    p = step(SIN7, z, p);
    p = step(SIN5, z, p);
    p = step(SIN3, z, p);
    return dd::add(r, dd::mul(r, dd::mul(z, p)));
}

// cos r = 1 + z (c2 + z (c4 + z (c6 + z tail))); past x^22 under 2^-80.
DD cos_series(DD z) {
    DD p = {cos_tail(z.hi), 0.0};
    p = step(COS6, z, p);
    p = step(COS4, z, p);
    p = step(COS2, z, p);
    return dd::add({1.0, 0.0}, dd::mul(z, p));
}

// sin x or cos x from the remainder and the quarter turns.
DD sine_of(const Reduced& red, bool cosine) {
    const DD z = dd::mul(red.r, red.r);
    const unsigned turn = (red.turn + (cosine ? 1u : 0u)) & 3u;
    const DD v = (turn & 1u) ? cos_series(z) : sin_series(red.r, z);
    return (turn & 2u) ? dd::neg(v) : v;
}

DD tangent_of(const Reduced& red) {
    const DD z = dd::mul(red.r, red.r);
    const DD s = sin_series(red.r, z);
    const DD c = cos_series(z);
    return (red.turn & 1u) ? dd::neg(dd::div(c, s)) : dd::div(s, c);
}

// The double nearest v, if v within its bound of error rounds one way only.
bool round_to(DD v, double& out) {
    const double e = std::fabs(v.hi) * BOUND;
    const double up = v.hi + (v.lo + e);
    const double down = v.hi + (v.lo - e);
    out = up;
    return up == down;
}

// The float nearest v, if no float midpoint lies within its bound of error.
// The midpoints are exact in double, and so is their difference from v.hi.
bool round_to(DD v, float& out, double bound = BOUND) {
    const float f = static_cast<float>(v.hi);
    const double fd = static_cast<double>(f);
    const double above = (fd + static_cast<double>(std::nextafter(f, 2.0f))) * 0.5;
    const double below = (fd + static_cast<double>(std::nextafter(f, -2.0f))) * 0.5;
    const double e = std::fabs(v.hi) * bound;
    out = f;
    return (above - v.hi) - v.lo > e && (v.hi - below) + v.lo > e;
}

// A float's sine or cosine first in plain double, which almost always
// settles the float: x - k pi/2 with pi/2 in three parts (the first
// difference exact, two roundings of 2^-53 after it) and the Taylor series to
// x^17 and x^18 (the rest under 2^-60), together within 2^-50.5 of the
// result for remainders down to 2^-28 (no float below 2^20 leaves less than
// 2^-27.8). Measured on every float from 2^-27 to 2^20 against the
// double-double value, at most 2^-51.4; the test allows 2^-47, so about one
// float in 7 million goes on to the double-double path.
constexpr double FLOAT_BOUND = 0x1p-47;
constexpr double FLOAT_SMALLEST_REMAINDER = 0x1p-28;

double sin_double(double r, double z) {
    const double p = -0x1.5555555555555p-3 +
                     z * (0x1.1111111111111p-7 +
                          z * (-0x1.a01a01a01a01ap-13 +
                               z * (0x1.71de3a556c734p-19 +
                                    z * (-0x1.ae64567f544e4p-26 +
                                         z * (0x1.6124613a86d09p-33 +
                                              z * (-0x1.ae7f3e733b81fp-41 + z * 0x1.952c77030ad4ap-49))))));
    return r + r * (z * p);
}
double cos_double(double z) {
    const double p =
        -0x1p-1 +
        z * (0x1.5555555555555p-5 +
             z * (-0x1.6c16c16c16c17p-10 +
                  z * (0x1.a01a01a01a01ap-16 +
                       z * (-0x1.27e4fb7789f5cp-22 +
                            z * (0x1.1eed8eff8d898p-29 +
                                 z * (-0x1.93974a8c07c9dp-37 +
                                      z * (0x1.ae7f3e733b81fp-45 + z * -0x1.6827863b97d97p-53)))))));
    return 1.0 + z * p;
}

bool float_in_double(double x, bool cosine, float& out) {
    if (!(std::fabs(x) <= REDUCE_LIMIT)) return false;
    const double k = std::nearbyint(x * TWO_OVER_PI);
    const double r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
    if (std::fabs(r) < FLOAT_SMALLEST_REMAINDER && k != 0.0) return false;
    const double z = r * r;
    const unsigned turn = ((static_cast<unsigned>(static_cast<int64_t>(k)) & 3u) + (cosine ? 1u : 0u)) & 3u;
    const double v = (turn & 1u) ? cos_double(z) : sin_double(r, z);
    return round_to({(turn & 2u) ? -v : v, 0.0}, out, FLOAT_BOUND);
}

// The fast value of f at a reduced argument, in double-double.
DD fast_value(const Reduced& red, Trig f) {
    return f == Trig::TAN ? tangent_of(red) : sine_of(red, f == Trig::COS);
}

// f(x) for a double or a float x, rounded to the same type.
template <typename T>
T correctly_rounded(Trig f, T x) {
    const double xd = static_cast<double>(x);
    if (std::fabs(xd) < TINY) return f == Trig::COS ? T(1) : x;
    Reduced red;
    T out;
    if (reduce(xd, red) && round_to(fast_value(red, f), out)) return out;
    if (std::isnan(x) || std::isinf(x)) return x - x;
    return exact::trig(f, x);
}

}  // namespace

double cr_sin(double x) { return correctly_rounded(Trig::SIN, x); }
double cr_cos(double x) { return correctly_rounded(Trig::COS, x); }
double cr_tan(double x) { return correctly_rounded(Trig::TAN, x); }
float cr_sinf(float x) {
    float out;
    const double xd = static_cast<double>(x);
    if (std::fabs(xd) >= TINY && float_in_double(xd, false, out)) return out;
    return correctly_rounded(Trig::SIN, x);
}
float cr_cosf(float x) {
    float out;
    const double xd = static_cast<double>(x);
    if (std::fabs(xd) >= TINY && float_in_double(xd, true, out)) return out;
    return correctly_rounded(Trig::COS, x);
}

}  // namespace rc
