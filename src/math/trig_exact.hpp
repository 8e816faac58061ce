// The slow, exact path of the correctly rounded sine, cosine and tangent:
// MPFR, rounding to nearest. Taken only when the fast evaluation cannot tell
// which way the result rounds, or for arguments beyond its reduction.
#pragma once

namespace rc::exact {

enum class Trig { SIN, COS, TAN };

double trig(Trig f, double x);
float trig(Trig f, float x);

}  // namespace rc::exact
