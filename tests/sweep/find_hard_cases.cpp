// Finds arguments whose sine, cosine or tangent lies nearest a midpoint
// between two neighbouring doubles (or floats): the hardest to round. Prints
// the table tests/unit/math/trig_hard_cases.txt keeps:
//   build/find-hard-trig-cases > tests/unit/math/trig_hard_cases.txt
// Doubles: random arguments over [-100, 100] and up to 1e6; floats: every
// float from 2^-26 to 128, both signs. The distance is measured by MPFR with
// 160 bits, in units of the result's ulp.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Case {
    double distance;  // to the nearest midpoint, in ulps of the result
    int fn;           // 0 sin, 1 cos, 2 tan
    double x;
};

// |f(x) - nearest midpoint| / ulp, for results of the given precision.
double midpoint_distance(int fn, double x, int precision) {
    mpfr_t in, v, t;
    mpfr_inits2(160, v, t, (mpfr_ptr) nullptr);
    mpfr_init2(in, 53);
    mpfr_set_d(in, x, MPFR_RNDN);
    if (fn == 0) mpfr_sin(v, in, MPFR_RNDN);
    if (fn == 1) mpfr_cos(v, in, MPFR_RNDN);
    if (fn == 2) mpfr_tan(v, in, MPFR_RNDN);
    // v scaled so that one ulp is 1: the fraction's distance from 1/2.
    const long e = mpfr_get_exp(v);
    mpfr_abs(v, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, precision - e, MPFR_RNDN);
    mpfr_floor(t, v);
    mpfr_sub(v, v, t, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(v, MPFR_RNDN) - 0.5);
    mpfr_clears(in, v, t, (mpfr_ptr) nullptr);
    return d;
}

void keep(std::vector<Case>& best, Case c, size_t most) {
    best.push_back(c);
    std::sort(best.begin(), best.end(), [](const Case& a, const Case& b) { return a.distance < b.distance; });
    if (best.size() > most) best.pop_back();
}

std::vector<Case> hardest_doubles(int fn, double range, int count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-range, range);
    std::vector<Case> best;
    for (int i = 0; i < count; ++i) {
        const double x = u(rng);
        const double d = midpoint_distance(fn, x, 53);
        if (best.size() < 8 || d < best.back().distance) keep(best, {d, fn, x}, 8);
    }
    return best;
}

// Every float of one sign's binade range, a first pass in double (the true
// value is within 2^-50 of the double's, far below the 2^-29 kept) and MPFR
// on the few near a midpoint.
std::vector<Case> hardest_floats(int fn, uint32_t first, uint32_t last) {
    std::vector<Case> best;
    for (uint32_t bits = first; bits < last; ++bits) {
        float xf;
        std::memcpy(&xf, &bits, sizeof xf);
        const double x = static_cast<double>(xf);
        const double y = fn == 0 ? std::sin(x) : std::cos(x);
        int e = 0;
        const double m = std::frexp(std::fabs(y), &e);
        const double scaled = std::ldexp(m, 24);
        const double d = std::fabs(scaled - std::floor(scaled) - 0.5);
        if (d > 0x1p-20) continue;
        const double exact = midpoint_distance(fn, x, 24);
        if (best.size() < 8 || exact < best.back().distance) keep(best, {exact, fn, x}, 8);
    }
    return best;
}

}  // namespace

int main() {
    std::vector<Case> doubles;
    std::vector<Case> floats;
    std::mutex lock;
    std::vector<std::thread> workers;
    const uint32_t lo = 0x32800000u;  // 2^-26
    const uint32_t hi = 0x43000001u;  // 128, included
    const uint32_t parts = 8;
    for (int fn = 0; fn < 3; ++fn) {
        for (int r = 0; r < 2; ++r) {
            workers.emplace_back([&, fn, r] {
                auto found = hardest_doubles(fn, r == 0 ? 100.0 : 1e6, 300000, 1000u * fn + r);
                std::lock_guard<std::mutex> g(lock);
                doubles.insert(doubles.end(), found.begin(), found.end());
            });
        }
    }
    for (int fn = 0; fn < 2; ++fn) {
        for (uint32_t sign : {0u, 0x80000000u}) {
            for (uint32_t p = 0; p < parts; ++p) {
                workers.emplace_back([&, fn, sign, p] {
                    const uint32_t a = lo + (hi - lo) / parts * p;
                    const uint32_t b = p + 1 == parts ? hi : lo + (hi - lo) / parts * (p + 1);
                    auto found = hardest_floats(fn, sign | a, sign | b);
                    std::lock_guard<std::mutex> g(lock);
                    floats.insert(floats.end(), found.begin(), found.end());
                });
            }
        }
    }
    for (auto& w : workers) w.join();
    std::sort(doubles.begin(), doubles.end(),
              [](const Case& a, const Case& b) { return a.distance < b.distance; });
    std::sort(floats.begin(), floats.end(),
              [](const Case& a, const Case& b) { return a.distance < b.distance; });
    std::printf("# Arguments whose correctly rounded sine, cosine or tangent is hardest to\n");
    std::printf("# round: the true value lies within DISTANCE ulps of a midpoint between two\n");
    std::printf("# results. Made by tests/sweep/find_hard_cases.cpp.\n");
    std::printf("# KIND FUNCTION ARGUMENT DISTANCE\n");
    const char* names[] = {"sin", "cos", "tan"};
    for (size_t i = 0; i < doubles.size() && i < 24; ++i)
        std::printf("double %s %a %.3g\n", names[doubles[i].fn], doubles[i].x, doubles[i].distance);
    for (size_t i = 0; i < floats.size() && i < 24; ++i)
        std::printf("float %s %a %.3g\n", names[floats[i].fn], floats[i].x, floats[i].distance);
    return 0;
}
