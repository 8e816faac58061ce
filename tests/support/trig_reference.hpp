// The reference for our sine, cosine and tangent: MPFR's round-to-nearest
// result in the target format's own exponent range, subnormals included, so
// that no second rounding happens on the way to the double or float.
#pragma once

#include <mpfr.h>

#include <cmath>

namespace testsupport {

enum class TrigFn { SIN, COS, TAN };

inline const char* trig_name(TrigFn f) { return f == TrigFn::SIN ? "sin" : f == TrigFn::COS ? "cos" : "tan"; }

// f(x) rounded to nearest with precision bits and IEEE's exponent range.
inline double mpfr_trig(TrigFn f, double x, int precision, int emin, int emax) {
    const mpfr_exp_t old_min = mpfr_get_emin();
    const mpfr_exp_t old_max = mpfr_get_emax();
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_t in, out;
    mpfr_init2(in, 53);
    mpfr_init2(out, precision);
    mpfr_set_d(in, x, MPFR_RNDN);
    int t = 0;
    switch (f) {
        case TrigFn::SIN: t = mpfr_sin(out, in, MPFR_RNDN); break;
        case TrigFn::COS: t = mpfr_cos(out, in, MPFR_RNDN); break;
        case TrigFn::TAN: t = mpfr_tan(out, in, MPFR_RNDN); break;
    }
    mpfr_subnormalize(out, t, MPFR_RNDN);
    const double r = mpfr_get_d(out, MPFR_RNDN);
    mpfr_clear(in);
    mpfr_clear(out);
    mpfr_set_emin(old_min);
    mpfr_set_emax(old_max);
    return r;
}

// MPFR counts exponents of significands in [1/2, 1): a double's smallest
// subnormal is 2^-1074 = 0.5 * 2^-1073.
inline double reference(TrigFn f, double x) { return mpfr_trig(f, x, 53, -1073, 1024); }
inline float reference(TrigFn f, float x) {
    return static_cast<float>(mpfr_trig(f, static_cast<double>(x), 24, -148, 128));
}

// Equal as results: the same bits, or both NaN.
inline bool same_result(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace testsupport
