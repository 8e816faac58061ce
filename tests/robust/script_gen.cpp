/*
 * Turns a seed into the text of a replay script, one command a line. generate_script makes one Rng
 * and one Writer and hands both to the helpers, which draw values and append them to the caller's
 * string. They all share that one random stream, so a draw added, dropped or moved changes what
 * follows for the same seed. The starting places of spawned entities are remembered, so that later
 * poses can be put right beside them.
 */
#include "robust/script_gen.hpp"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace robust {

// Steps the state by a fixed odd number and returns a scrambled copy, leaving the state itself
// unscrambled. The sums and products rely on unsigned 64-bit wraparound.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// The entries of a table have practically equal chances, so a value listed twice comes up twice as
// often. The result refers into the caller's array, which must outlive it.
template <typename T, size_t N>
const T& pick(Rng& rng, const T (&items)[N]) {
    return items[rng.below(N)];
}

// Index into weights, drawn in proportion to them.
size_t weighted(Rng& rng, std::initializer_list<int> weights) {
    int total = 0;
    for (int w : weights) total += w;
    // The weights must add up to more than 0, since below takes a remainder by the total.
    int r = static_cast<int>(rng.below(static_cast<uint64_t>(total)));
    size_t i = 0;
    // Takes weights off r until it falls inside one. With {20, 20, 35, 25} and r = 45, r becomes
    // 25, then 5, which is under 35, so the answer is 2. A weight of 0 is never chosen.
    for (int w : weights) {
        if (r < w) return i;
        r -= w;
        ++i;
    }
    return 0;
}

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    Writer& word(const char* w) {
        if (!out_.empty() && out_.back() != '\n') out_ += ' ';
        out_ += w;
        return *this;
    }
    Writer& num(double v) {
        char buf[40];
        // Seventeen significant digits are enough to read back the same double, and negative zero
        // keeps its sign.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return word(buf);
    }
    Writer& whole(long long v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", v);
        return word(buf);
    }
    Writer& whole_u(unsigned long long v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llu", v);
        return word(buf);
    }
    void end() { out_ += '\n'; }

private:
    std::string& out_;
};

constexpr double PI = 3.14159265358979323846;

// A coordinate in, on the edges of, or far around the 30 x 30 map.
double coordinate(Rng& rng) {
    switch (rng.below(10)) {
        case 0:
        case 1:
        case 2: return rng.uniform(-2.0, 32.0);
        // The draw becomes an int before 1 is taken off, as 0 - 1 would wrap in unsigned
        // arithmetic. The range is -1 to 31.
        case 3: return static_cast<double>(static_cast<int>(rng.below(33)) - 1);  // a cell edge
        case 4: {
            // From 16 up, 1e-15 is under half the gap between neighbouring doubles, so that nudge
            // leaves the whole number as it was.
            const double nudges[] = {0.5, -0.5, 1e-9, -1e-9, 0.49999999999999994, 1e-15};
            return static_cast<double>(rng.below(31)) + pick(rng, nudges);
        }
        case 5: {
            const double edge[] = {29.5, 30.0, 29.999999999999996, 30.000000000000004, 29.75, 0.0};
            return rng.chance(0.5) ? rng.uniform(29.5, 30.0) : pick(rng, edge);
        }
        case 6: {
            const double tiny[] = {0.0, -0.0, 1e-300, -1e-300, 5e-324, -5e-324};
            return pick(rng, tiny);
        }
        case 7: {
            const double far[] = {31.0, 45.0, 100.0, 1e6, 1e15, 1e300, 2147483648.0, 9.3e18};
            return (rng.chance(0.5) ? -1.0 : 1.0) * pick(rng, far);
        }
        default: return rng.uniform(0.0, 30.0);
    }
}

double direction(Rng& rng) {
    switch (rng.below(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: return rng.uniform(-7.0, 7.0);
        case 5: return static_cast<double>(static_cast<int>(rng.below(9)) - 4) * (PI / 2);
        case 6: return rng.chance(0.5) ? 0.0 : -0.0;
        case 7: {
            const double big[] = {100.0, 1e6, 1e10, 1e30, 3.4e38};
            return (rng.chance(0.5) ? -1.0 : 1.0) * pick(rng, big);
        }
        case 8: {
            const double tiny[] = {1e-30, 1e-45, -1e-45, 1e-7};
            return pick(rng, tiny);
        }
        default: return static_cast<double>(static_cast<int>(rng.below(17)) - 8) * (PI / 4);
    }
}

struct Place {
    double x, y;
};

void pose(Rng& rng, Writer& w, const std::vector<Place>& spawned) {
    double x, y;
    // The empty test comes first because below(0) would divide by zero.
    if (!spawned.empty() && rng.chance(0.25)) {
        // Right next to an entity: sprites at depths near zero.
        const Place& p = spawned[rng.below(spawned.size())];
        const double offsets[] = {0.0, 1e-12, 1e-6, 0.01, 0.3, -0.3};
        x = p.x + pick(rng, offsets);
        y = p.y + pick(rng, offsets);
    } else {
        x = coordinate(rng);
        y = coordinate(rng);
    }
    double dir = direction(rng);
    float fdir = static_cast<float>(dir);
    // The plane comes from the angle rounded to float, though the script gets the double. At 1e30
    // that rounding is far more than a full turn, so the unrounded angle would give another plane.
    double px = 0.66 * std::sin(static_cast<double>(fdir));
    double py = -0.66 * std::cos(static_cast<double>(fdir));
    switch (rng.below(10)) {
        case 7: px = py = 0.0; break;  // a singular camera
        case 8:
            px = rng.uniform(-2.0, 2.0);
            py = rng.uniform(-2.0, 2.0);
            break;
        case 9: {
            const double scale[] = {1e-300, 1e10, -1.0, 1e300, 0.0};
            double s = pick(rng, scale);
            px *= s;
            py *= s;
            break;
        }
        default: break;
    }
    w.word("pose").num(x).num(y).num(dir).num(px).num(py).end();
}

void spawn(Rng& rng, Writer& w, int type, std::vector<Place>& spawned) {
    double x = coordinate(rng), y = coordinate(rng);
    if (rng.chance(0.6)) {  // mostly somewhere the player can meet it
        x = rng.uniform(0.5, 29.5);
        y = rng.uniform(0.5, 29.5);
    }
    struct Size {
        double w, h;
    };
    const Size sizes[] = {{0, 0},   {0, 1},     {1, 0},   {1, 1},           {0.2, 0.2}, {0.5, 2},
                          {30, 30}, {1e9, 1e9}, {-1, -1}, {1e-300, 1e-300}, {1, 1},     {1, 1}};
    Size s = pick(rng, sizes);
    if (rng.chance(0.2)) s = {rng.uniform(0.0, 3.0), rng.uniform(0.0, 3.0)};
    const unsigned long long textures[] = {0, 1, 2, 3, 4294967296ull, 18446744073709549568ull};
    struct Uv {
        double x, y;
    };
    const Uv uvs[] = {{1, 1},   {0.5, 1},       {0, 0}, {2, 0.5}, {1e-300, 1},
                      {-1, -1}, {1e300, 1e300}, {3, 0}, {1, 1}};
    Uv uv = pick(rng, uvs);
    w.word("spawn")
        .whole(type)
        .num(x)
        .num(y)
        .num(s.w)
        .num(s.h)
        .whole_u(pick(rng, textures))
        .num(uv.x)
        .num(uv.y)
        .end();
    spawned.push_back({x, y});
}

int random_type(Rng& rng) {
    const int unknown[] = {3, 4, -1, 100, 2147483647, -2147483647 - 1};
    switch (weighted(rng, {20, 20, 35, 25})) {
        case 0: return 0;  // decoration
        case 1: return 1;  // pickup
        case 2: return 2;  // follower
        default: return pick(rng, unknown);
    }
}

// flip is the chance per frame that the key changes between held and released: SPACE at 0.20 keeps
// its state for five frames on average, LEFT_ALT at 0.05 for twenty.
struct Key {
    const char* name;
    double flip;
};
constexpr Key KEYS[] = {{"W", 0.08},        {"A", 0.10},         {"S", 0.06},     {"D", 0.10},
                        {"LEFT_ALT", 0.05}, {"RIGHT_ALT", 0.05}, {"SPACE", 0.20}, {"E", 0.05}};

}  // namespace

void generate_script(const GenOptions& options, std::string& out) {
    Rng rng(options.seed);
    Writer w(out);
    char header[96];
    std::snprintf(header, sizeof header, "# generated: seed %llu, %llu frames",
                  static_cast<unsigned long long>(options.seed),
                  static_cast<unsigned long long>(options.frames));
    w.word(header).end();

    std::vector<Place> spawned;
    int spawns = 0;
    // One of every kind from the start: a follower, a pickup, a decoration,
    // an unknown type and a zero-size box drawn with sprite texture 0.
    for (int type : {2, 1, 0, 7}) {
        // These four and the box below are written whatever max_spawns is, but count towards it:
        // with 16, eleven are left for the loop.
        spawn(rng, w, type, spawned);
        ++spawns;
    }
    // Written out here because spawn draws its own size and texture. The place is not added to
    // spawned, so pose does not aim for it.
    w.word("spawn")
        .whole(2)
        .num(rng.uniform(1, 29))
        .num(rng.uniform(1, 29))
        .num(0)
        .num(0)
        .whole(0)
        .num(1)
        .num(1)
        .end();
    ++spawns;

    bool held[std::size(KEYS)] = {};
    // Calm stretches let followers live near the player for a while; wild ones
    // throw the large frame times at them, where their spring diverges.
    uint64_t phase_end = 0;
    bool wild = false;
    for (uint64_t f = 0; f < options.frames; ++f) {
        // phase_end starts at 0, so the first frame already picks a phase. Each lasts 300 to 2,999
        // frames.
        if (f == phase_end) {
            wild = rng.chance(0.3);
            phase_end = f + 300 + rng.below(2700);
        }
        if (rng.chance(0.03)) pose(rng, w, spawned);
        // About one spawn in 2,000 frames: the budget lasts through a long run.
        if (spawns < options.max_spawns && rng.chance(0.0005)) {
            spawn(rng, w, random_type(rng), spawned);
            ++spawns;
        }
        if (rng.chance(0.01)) {
            const long long guns[] = {0, 1, 1, 1, 2, -1, 2147483647, -2147483648ll};
            w.word("gun").whole(pick(rng, guns)).end();
        }
        if (rng.chance(0.01)) w.word("floors").word(rng.chance(0.5) ? "on" : "off").end();
        if (rng.chance(0.02)) {
            const long long values[] = {0, 0, 1, 2, 3, 3, 4, 5, -1, 32767, -32768};
            long long v = rng.chance(0.1) ? static_cast<long long>(rng.below(65536)) - 32768
                                          : pick(rng, values);
            w.word("cell")
                .whole(static_cast<long long>(rng.below(30)))
                .whole(static_cast<long long>(rng.below(30)))
                .whole(v)
                .end();
        }
        // One weight for each entry of FRAME_TIMES, in its order. Both rows add up to 100: a wild
        // phase gives 25 frames in 100 a time of 0.25 or 1, a calm one gives none.
        size_t dt = wild ? weighted(rng, {4, 8, 12, 36, 15, 15, 10})
                         : weighted(rng, {4, 8, 15, 55, 18, 0, 0});
        w.word("frame").word(FRAME_TIMES[dt]);
        for (size_t k = 0; k < std::size(KEYS); ++k) {
            if (rng.chance(KEYS[k].flip)) held[k] = !held[k];
            if (held[k]) w.word(KEYS[k].name);
        }
        w.end();
    }
}

}  // namespace robust
