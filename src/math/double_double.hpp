// Double-double arithmetic: a value held as an unevaluated sum hi + lo of two
// doubles, |lo| <= half an ulp of hi, for about 106 bits. The exact sum and
// product transforms are plain IEEE steps (no fused multiply-add: the build
// never contracts), so each result is the same on every machine.
#pragma once

namespace rc::dd {

struct DD {
    double hi;
    double lo;
};

// a + b exactly, whatever their magnitudes (Knuth).
inline DD two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly when |a| >= |b| or a is 0 (Dekker).
inline DD fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a as two halves of 26 bits each, so that products of halves are exact.
// Valid for |a| below 2^996, far above anything the sine and cosine see.
inline DD split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly (Dekker), barring underflow.
inline DD two_prod(double a, double b) {
    const double p = a * b;
    const DD as = split(a);
    const DD bs = split(b);
    const double err = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, err};
}

inline DD mul(DD a, DD b) {
    DD p = two_prod(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fast_two_sum(p.hi, p.lo);
}

inline DD mul(DD a, double b) {
    DD p = two_prod(a.hi, b);
    p.lo += a.lo * b;
    return fast_two_sum(p.hi, p.lo);
}

// a + b, for sums that do not cancel (|b| well below |a|, or both one sign).
inline DD add(DD a, DD b) {
    DD s = two_sum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return fast_two_sum(s.hi, s.lo);
}

inline DD neg(DD a) { return {-a.hi, -a.lo}; }

// a / b, for b not 0: one correction of the double quotient.
inline DD div(DD a, DD b) {
    const double q = a.hi / b.hi;
    const DD p = two_prod(q, b.hi);
    const double rest = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
    return fast_two_sum(q, rest / b.hi);
}

}  // namespace rc::dd
