// The long sweeps of our sine, cosine and tangent against MPFR, on every core:
// millions of random doubles over the game's ranges and beyond, every float
// from 2^-26 to 128 of either sign, and random ones above and below that.
// Labelled slow; the quick cases are tests/unit/math/trig_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "math/trig.hpp"
#include "support/trig_reference.hpp"

namespace {

using testsupport::reference;
using testsupport::same_result;
using testsupport::TrigFn;

// Runs part(i) for i in [0, parts) on every core; the first few failures
// are kept as messages.
class Sweep {
public:
    void run(uint32_t parts, const std::function<void(uint32_t, Sweep&)>& part) {
        std::atomic<uint32_t> next{0};
        std::vector<std::thread> workers;
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned w = 0; w < n; ++w)
            workers.emplace_back([&] {
                for (uint32_t i; (i = next.fetch_add(1)) < parts;) part(i, *this);
                // MPFR keeps constants such as pi a thread; this one ends here.
                mpfr_free_cache();
            });
        for (auto& t : workers) t.join();
    }
    template <typename T>
    void fail(const char* fn, T x, T got, T want) {
        if (failures.fetch_add(1) >= 10) return;
        char text[160];
        std::snprintf(text, sizeof text, "%s(%a) gave %a, MPFR %a", fn, static_cast<double>(x),
                      static_cast<double>(got), static_cast<double>(want));
        std::lock_guard<std::mutex> g(lock);
        messages += std::string(text) + "\n";
    }
    std::atomic<uint64_t> failures{0};
    std::string messages;
    std::mutex lock;
};

struct Range {
    double lo;
    double hi;
    int count;
};

TEST(TrigSweep, MillionsOfRandomDoublesEqualMpfr) {
    const Range ranges[] = {{-100.0, 100.0, 2000000}, {-1e6, 1e6, 1000000}, {-1e300, 1e300, 100000}};
    for (const Range& r : ranges) {
        Sweep s;
        const uint32_t parts = 100;
        s.run(parts, [&](uint32_t p, Sweep& sw) {
            std::mt19937_64 rng(p * 7919u + static_cast<uint64_t>(r.count));
            std::uniform_real_distribution<double> u(r.lo, r.hi);
            for (int i = 0; i < r.count / static_cast<int>(parts); ++i) {
                const double x = u(rng);
                for (TrigFn f : {TrigFn::SIN, TrigFn::COS}) {
                    const double got = f == TrigFn::SIN ? rc::cr_sin(x) : rc::cr_cos(x);
                    const double want = reference(f, x);
                    if (!same_result(got, want)) sw.fail(trig_name(f), x, got, want);
                }
                // The tangent only sets the field of view: a quarter as many.
                if (i % 4 == 0) {
                    const double got = rc::cr_tan(x);
                    const double want = reference(TrigFn::TAN, x);
                    if (!same_result(got, want)) sw.fail("tan", x, got, want);
                }
            }
        });
        EXPECT_EQ(s.failures.load(), 0u) << s.messages;
    }
}

TEST(TrigSweep, RandomTinyAndSubnormalDoublesEqualMpfr) {
    Sweep s;
    s.run(50, [](uint32_t p, Sweep& sw) {
        std::mt19937_64 rng(p + 99);
        std::uniform_int_distribution<uint64_t> bits(0, 0x3e40000000000000u);  // up to 2^-27
        for (int i = 0; i < 10000; ++i) {
            uint64_t b = bits(rng) | ((rng() & 1) << 63);
            double x;
            std::memcpy(&x, &b, sizeof x);
            for (TrigFn f : {TrigFn::SIN, TrigFn::COS, TrigFn::TAN}) {
                const double got = f == TrigFn::SIN   ? rc::cr_sin(x)
                                   : f == TrigFn::COS ? rc::cr_cos(x)
                                                      : rc::cr_tan(x);
                const double want = reference(f, x);
                if (!same_result(got, want)) sw.fail(trig_name(f), x, got, want);
            }
        }
    });
    EXPECT_EQ(s.failures.load(), 0u) << s.messages;
}

// The float nearest f(x), decided from the C library's double f(x) (within an
// ulp of the true value, 2^-29 of a float's) where that is far enough from a
// float midpoint, by MPFR where it is not.
float float_reference(TrigFn f, float x) {
    const double y = f == TrigFn::SIN ? std::sin(static_cast<double>(x)) : std::cos(static_cast<double>(x));
    int e = 0;
    const double scaled = std::ldexp(std::frexp(std::fabs(y), &e), 24);
    if (std::fabs(scaled - std::floor(scaled) - 0.5) > 0x1p-20 && std::fabs(y) >= 0x1p-126)
        return static_cast<float>(y);
    return reference(f, x);
}

void check_float(float x, Sweep& sw) {
    for (TrigFn f : {TrigFn::SIN, TrigFn::COS}) {
        const float got = f == TrigFn::SIN ? rc::cr_sinf(x) : rc::cr_cosf(x);
        const float want = float_reference(f, x);
        if (got != want) sw.fail(trig_name(f), x, got, want);
    }
}

TEST(TrigSweep, EveryFloatTo128EqualsMpfr) {
    const uint32_t lo = 0x32800000u;  // 2^-26
    const uint32_t hi = 0x43000001u;  // 128, included
    const uint32_t parts = 512;
    Sweep s;
    s.run(2 * parts, [&](uint32_t p, Sweep& sw) {
        const uint32_t sign = p >= parts ? 0x80000000u : 0u;
        const uint32_t q = p % parts;
        const uint32_t a = lo + (hi - lo) / parts * q;
        const uint32_t b = q + 1 == parts ? hi : lo + (hi - lo) / parts * (q + 1);
        for (uint32_t bits = a; bits < b; ++bits) {
            const uint32_t with_sign = bits | sign;
            float x;
            std::memcpy(&x, &with_sign, sizeof x);
            check_float(x, sw);
        }
    });
    EXPECT_EQ(s.failures.load(), 0u) << s.messages;
}

// Two million floats of either sign uniform in their bits from one to the
// other.
void random_floats(uint32_t from, uint32_t to, uint32_t seed) {
    Sweep s;
    s.run(100, [&](uint32_t p, Sweep& sw) {
        std::mt19937 rng(p + seed);
        std::uniform_int_distribution<uint32_t> bits(from, to);
        for (int i = 0; i < 20000; ++i) {
            const uint32_t b = bits(rng) | ((rng() & 1u) << 31);
            float x;
            std::memcpy(&x, &b, sizeof x);
            check_float(x, sw);
        }
    });
    EXPECT_EQ(s.failures.load(), 0u) << s.messages;
}

// Beyond 128, up to 2^20 where the float's plain-double path ends, and past it.
TEST(TrigSweep, RandomFloatsTo2ToThe24EqualMpfr) { random_floats(0x43000000u, 0x4b800000u, 1234); }

// Below 2^-26, subnormals included.
TEST(TrigSweep, RandomFloatsBelow2ToThe26EqualMpfr) { random_floats(0u, 0x32800000u, 7); }

}  // namespace
