// Our sine, cosine and tangent against MPFR's round-to-nearest result: the
// edges (signed zeros, infinities, NaN, subnormals, the ends of the fast
// reduction), the arguments hardest to round (tests/unit/math/
// trig_hard_cases.txt), and random arguments over the ranges the game uses
// and beyond. The long sweeps are tests/sweep/trig_sweep.cpp.
#include "math/trig.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/trig_reference.hpp"

namespace {

using testsupport::reference;
using testsupport::same_result;
using testsupport::TrigFn;

constexpr TrigFn DOUBLE_FNS[] = {TrigFn::SIN, TrigFn::COS, TrigFn::TAN};
constexpr TrigFn FLOAT_FNS[] = {TrigFn::SIN, TrigFn::COS};

double ours(TrigFn f, double x) {
    return f == TrigFn::SIN ? rc::cr_sin(x) : f == TrigFn::COS ? rc::cr_cos(x) : rc::cr_tan(x);
}
float ours(TrigFn f, float x) { return f == TrigFn::SIN ? rc::cr_sinf(x) : rc::cr_cosf(x); }

template <typename T>
void expect_reference(TrigFn f, T x) {
    const T want = reference(f, x);
    const T got = ours(f, x);
    EXPECT_TRUE(same_result(got, want))
        << trig_name(f) << "(" << std::hexfloat << x << ") gave " << got << ", MPFR " << want;
}

const double INF = std::numeric_limits<double>::infinity();
const double NAN_D = std::numeric_limits<double>::quiet_NaN();

TEST(Trig, EdgesEqualMpfr) {
    const std::vector<double> edges = {
        0.0, -0.0, INF, -INF, NAN_D, DBL_TRUE_MIN, -DBL_TRUE_MIN, 0x1.fffffffffffffp-1023, DBL_MIN, 1e-300,
        0x1p-27, 0x1.fffffffffffffp-28, 0x1.0000000000001p-27, 0x1p-26, -0x1p-40, 1e-10, 0.5, 1.0,
        // multiples of pi/2 as doubles: results near 0 or near +-1
        M_PI_2, M_PI, 3 * M_PI_2, 2 * M_PI, -M_PI, 100 * M_PI, 0x1.921fb54442d18p+0,
        // the 33-bit first part of pi/2, and the ends of the fast reduction
        0x1.921fb544p+0, 0x1p20, -0x1p20, 0x1.0000000000001p20, 1e6, -1e6, 1e22, 0x1p52, 0x1p1023, DBL_MAX,
        -DBL_MAX, 6381956970095103.0 * 0x1p797};
    for (TrigFn f : DOUBLE_FNS)
        for (double x : edges) expect_reference(f, x);
    for (TrigFn f : FLOAT_FNS)
        for (double x : edges) expect_reference(f, static_cast<float>(x));
    const std::vector<float> float_edges = {FLT_TRUE_MIN,    -FLT_TRUE_MIN, FLT_MIN,  0x1p-12f,
                                            0x1.fffffep-13f, FLT_MAX,       -FLT_MAX, 0x1p20f,
                                            0x1.000002p20f,  3.1415927f};
    for (TrigFn f : FLOAT_FNS)
        for (float x : float_edges) expect_reference(f, x);
}

TEST(Trig, SignedZerosAndNonFinite) {
    // The sign of a zero goes through sine and tangent; cosine of either is 1.
    EXPECT_TRUE(std::signbit(rc::cr_sin(-0.0)));
    EXPECT_FALSE(std::signbit(rc::cr_sin(0.0)));
    EXPECT_TRUE(std::signbit(rc::cr_tan(-0.0)));
    EXPECT_TRUE(std::signbit(rc::cr_sinf(-0.0f)));
    EXPECT_EQ(rc::cr_cos(-0.0), 1.0);
    EXPECT_EQ(rc::cr_cosf(-0.0f), 1.0f);
    for (double x : {INF, -INF, NAN_D}) {
        EXPECT_TRUE(std::isnan(rc::cr_sin(x)));
        EXPECT_TRUE(std::isnan(rc::cr_cos(x)));
        EXPECT_TRUE(std::isnan(rc::cr_tan(x)));
        EXPECT_TRUE(std::isnan(rc::cr_sinf(static_cast<float>(x))));
        EXPECT_TRUE(std::isnan(rc::cr_cosf(static_cast<float>(x))));
    }
}

TEST(Trig, HardestToRoundEqualMpfr) {
    std::ifstream in("tests/unit/math/trig_hard_cases.txt");
    ASSERT_TRUE(in) << "tests/unit/math/trig_hard_cases.txt not found";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind, name, arg;
        fields >> kind >> name >> arg;
        const double x = std::strtod(arg.c_str(), nullptr);
        const TrigFn f = name == "sin" ? TrigFn::SIN : name == "cos" ? TrigFn::COS : TrigFn::TAN;
        for (double s : {1.0, -1.0}) {
            if (kind == "float")
                expect_reference(f, static_cast<float>(s * x));
            else
                expect_reference(f, s * x);
        }
        ++cases;
    }
    EXPECT_GE(cases, 20);
}

// The doubles nearest multiples of pi/2 up to 2^20 and their neighbours: the
// smallest remainders the reduction leaves (about 2^-57), where its tail
// counts most. The floats nearest them too.
TEST(Trig, NearMultiplesOfHalfPiEqualMpfr) {
    mpfr_t half_pi, multiple;
    mpfr_inits2(200, half_pi, multiple, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(half_pi, MPFR_RNDN);
    mpfr_div_2ui(half_pi, half_pi, 1, MPFR_RNDN);
    std::mt19937_64 rng(2);
    for (int i = 0; i < 300; ++i) {
        const long k = 1 + static_cast<long>(rng() % 667000);
        mpfr_mul_si(multiple, half_pi, (rng() & 1) ? k : -k, MPFR_RNDN);
        const double nearest = mpfr_get_d(multiple, MPFR_RNDN);
        double below = nearest;
        double above = nearest;
        for (int step = 0; step < 3; ++step) {
            for (TrigFn f : DOUBLE_FNS) {
                expect_reference(f, below);
                if (step > 0) expect_reference(f, above);
            }
            below = std::nextafter(below, -INF);
            above = std::nextafter(above, INF);
        }
        for (TrigFn f : FLOAT_FNS) expect_reference(f, mpfr_get_flt(multiple, MPFR_RNDN));
    }
    mpfr_clears(half_pi, multiple, static_cast<mpfr_ptr>(nullptr));
}

// Random arguments of each range, double and float.
TEST(Trig, RandomArgumentsEqualMpfr) {
    struct Range {
        double lo;
        double hi;
        bool log_scale;  // uniform in the exponent rather than the value
    };
    const Range ranges[] = {{-100.0, 100.0, false}, {-4.0, 4.0, false},     {-1e6, 1e6, false},
                            {-1e15, 1e15, false},   {0x1p-60, 0x1p0, true}, {0x1p-1074, 0x1p-1000, true}};
    std::mt19937_64 rng(31);
    for (const Range& r : ranges) {
        std::uniform_real_distribution<double> u(r.lo, r.hi);
        std::uniform_real_distribution<double> e(std::log2(r.lo), std::log2(r.hi));
        for (int i = 0; i < 3000; ++i) {
            double x = r.log_scale ? std::exp2(e(rng)) : u(rng);
            if (r.log_scale && (rng() & 1)) x = -x;
            for (TrigFn f : DOUBLE_FNS) expect_reference(f, x);
            for (TrigFn f : FLOAT_FNS) expect_reference(f, static_cast<float>(x));
        }
    }
}

}  // namespace
