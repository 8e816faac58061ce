#include "math/trig_exact.hpp"

#include <mpfr.h>

namespace rc::exact {

namespace {

// f(x) rounded to nearest at the given precision. Results here are never
// subnormal (|sin x|, |cos x| of a double are far above 2^-1000, and tiny
// arguments never come here), so MPFR's own exponent range rounds as IEEE.
void evaluate(Trig f, mpfr_t out, double x) {
    mpfr_t in;
    mpfr_init2(in, 53);
    mpfr_set_d(in, x, MPFR_RNDN);  // exact: 53 bits hold any double
    switch (f) {
        case Trig::SIN: mpfr_sin(out, in, MPFR_RNDN); break;
        case Trig::COS: mpfr_cos(out, in, MPFR_RNDN); break;
        case Trig::TAN: mpfr_tan(out, in, MPFR_RNDN); break;
    }
    mpfr_clear(in);
}

}  // namespace

double trig(Trig f, double x) {
    mpfr_t out;
    mpfr_init2(out, 53);
    evaluate(f, out, x);
    const double r = mpfr_get_d(out, MPFR_RNDN);  // exact: out has 53 bits
    mpfr_clear(out);
    return r;
}

float trig(Trig f, float x) {
    mpfr_t out;
    mpfr_init2(out, 24);
    evaluate(f, out, static_cast<double>(x));
    const float r = mpfr_get_flt(out, MPFR_RNDN);  // exact: out has 24 bits
    mpfr_clear(out);
    return r;
}

}  // namespace rc::exact
