// An object that calls the C library's sine, for the check that must find it
// (tests/libm/libm_calls.sh).
#include <cmath>

double calls_sin(double x) { return std::sin(x); }
float calls_cosf(float x) { return std::cos(x); }
