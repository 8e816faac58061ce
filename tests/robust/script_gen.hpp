// Randomized replay scripts for long runs: held keys, frame times from the
// game's awkward set, poses in and around the map, spawns of every entity
// type, gun changes, floors on and off and cell changes. The same seed gives
// the same script, byte for byte, on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace robust {

// splitmix64: tiny, fast and fully defined, unlike the standard distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, n); n > 0.
    uint64_t below(uint64_t n) { return next() % n; }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t state_;
};

struct GenOptions {
    uint64_t seed = 1;
    uint64_t frames = 1000;
    // Spawns stop at this many, so the per-frame cost stays bounded.
    int max_spawns = 16;
};

// The frame times the generator draws from, as written in the script.
inline constexpr const char* FRAME_TIMES[] = {
    "0", "0.0001", "0.0041666666666666666", "0.016666666666666666", "0.033333333333333333", "0.25", "1",
};

// Appends the whole script to out.
void generate_script(const GenOptions& options, std::string& out);

}  // namespace robust
