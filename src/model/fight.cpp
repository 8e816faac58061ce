/*
 * Turns one 64-bit seed into a repeatable stream of numbers; whole and fractional draws advance
 * the same four-word state.
 */
#include "model/fight.hpp"

namespace rc {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Rng::seed(uint64_t n) {
    // splitmix64 advances n itself, so each word gets the next value of its sequence.
    for (uint64_t& w : s) w = splitmix64(n);
}

uint64_t Rng::next() {
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// 53 bits fit a double exactly, so nothing rounds up to 1.
double Rng::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

}  // namespace rc
