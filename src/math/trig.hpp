// Sine, cosine and tangent, correctly rounded: each returns the double (or
// float) nearest the true value of the function at its argument. A correctly
// rounded result is one number, so every machine and every correct
// implementation gives the same bits; the C library's functions are not so
// (their last bit follows the processor's code path), and the run uses these
// instead.
#pragma once

namespace rc {

double cr_sin(double x);
double cr_cos(double x);
double cr_tan(double x);
float cr_sinf(float x);
float cr_cosf(float x);

}  // namespace rc
