// The renderers against the plain step-by-step versions, bit for bit, over
// many random scenes: ordinary and outlandish poses, maps of every wall
// kind, textures with and without a palette, sprites of every size, with the
// portable, AVX2 and AVX-512 kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "rendering/kernels.hpp"
#include "unit/rendering/reference.hpp"
#include "unit/rendering/scene.hpp"

using namespace rc;
using rtest::OwnedImage;
using rtest::Scene;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

class RandomScenes {
public:
    explicit RandomScenes(uint64_t seed) : rng_(seed) {}

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }
    template <typename T, size_t N>
    T pick(const T (&options)[N]) {
        return options[integer(0, int(N) - 1)];
    }

    // Few colours (a palette), many colours, or the fallback image itself.
    std::unique_ptr<OwnedImage> texture() {
        const int sides[] = {1, 2, 3, 5, 8, 16, 17, 32, 64, 100, 128};
        int w = pick(sides), h = pick(sides);
        switch (integer(0, 2)) {
            case 0: {
                int colours = integer(1, 256);
                std::vector<Colour> pal(colours);
                for (Colour& c : pal) c = random_colour();
                return std::make_unique<OwnedImage>(w, h,
                                                    [&](int, int) { return pal[integer(0, colours - 1)]; });
            }
            case 1: return std::make_unique<OwnedImage>(w, h, [&](int, int) { return random_colour(); });
            default: {
                const OwnedImage& m = rtest::missing_png();
                return std::make_unique<OwnedImage>(64, 64, [&](int x, int y) { return m.at(x, y); });
            }
        }
    }

    Colour random_colour() {
        uint8_t a = chance(0.3) ? 0 : (chance(0.2) ? 1 : uint8_t(integer(0, 255)));
        return Colour{uint8_t(integer(0, 255)), uint8_t(integer(0, 255)), uint8_t(integer(0, 255)), a};
    }

    double coordinate() {
        if (chance(0.04)) return pick({NaN, INF, -INF});
        if (chance(0.08)) return pick({5.3e8, -5.4e8, 2.2e9, -2.2e9, 3e9, 1e15, -1e300});
        if (chance(0.15)) return integer(-2, 31) + pick({0.0, 0.5, 0.25});
        return uniform(-3.0, 33.0);
    }

    void pose(Player& p) {
        p.pos = {coordinate(), coordinate()};
        p.dir = chance(0.15) ? pick({0.0f, 3.14159265f, 1.5707964f, -1.5707964f})
                             : static_cast<float>(uniform(-7.0, 7.0));
        const Vec2 f = angle_to_cart(p.dir);
        if (chance(0.7)) {
            double len = chance(0.2) ? pick({0.0, 0.66, 1.0, 40.0, 1e-9}) : uniform(0.05, 2.5);
            p.camera_plane = {-f.y * len, f.x * len};
        } else if (chance(0.8)) {
            p.camera_plane = {uniform(-2.0, 2.0), uniform(-2.0, 2.0)};
        } else {
            p.camera_plane = {pick({1e8, -1e300, NaN, 0.0}), pick({3e8, INF, 0.66})};
        }
    }

    void map(Map& m) {
        if (chance(0.2)) return;  // the level's own map, set by the caller
        const MapCell values[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 3, -1, 7, -32768};
        for (MapCell& c : m) c = chance(0.5) ? 0 : pick(values);
    }

    void sprites(Scene& s) {
        const int n = integer(0, 6);
        for (int i = 0; i < n; ++i) {
            Vec2 pos;
            if (i > 0 && chance(0.15)) {
                pos = s.entities[i - 1].pos;  // equal distances keep their list order
            } else if (chance(0.1)) {
                pos = {s.player.pos.x + pick({1e-7, 1e-12, -3e-9}), s.player.pos.y};
            } else if (chance(0.05)) {
                pos = {coordinate(), coordinate()};
            } else {
                pos = {s.player.pos.x + uniform(-6.0, 6.0), s.player.pos.y + uniform(-6.0, 6.0)};
            }
            const double uvs[] = {0.0, 0.5, 1.0, 1.0, 1.0, 2.0, -1.0, 0.01, 3.7};
            Vec2 uv{pick(uvs), pick(uvs)};
            uint64_t tex = pick({uint64_t{0}, uint64_t{2}, uint64_t{3}, ~uint64_t{0}});
            double z = chance(0.5) ? 0.0 : uniform(-300.0, 300.0);
            s.add_sprite(pos, tex, uv, z);
        }
    }

private:
    std::mt19937_64 rng_;
};

struct Textures {
    std::unique_ptr<OwnedImage> missing, world, sprite;
};

void randomise(RandomScenes& r, Scene& s, Textures& t) {
    s.entities.clear();
    s.map = Map{};
    {
        World w{};
        EntityList e;
        SpriteList l;
        build_level(w, s.player, e, l);
        std::copy(w.map().begin(), w.map().end(), s.map.begin());
    }
    r.map(s.map);
    t.missing = r.texture();
    t.world = r.chance(0.6) ? r.texture() : nullptr;
    t.sprite = r.chance(0.6) ? r.texture() : nullptr;
    // The renderers rely on the fallback image having power-of-two sides only
    // for the floor's wrap; any positive size must still stay in bounds.
    s.assets.missing = t.missing->image;
    s.assets.world_textures = t.world ? &t.world->image : nullptr;
    s.assets.sprite_textures = t.sprite ? &t.sprite->image : nullptr;
    r.pose(s.player);
    r.sprites(s);
}

// Renders the scene both ways and reports the first difference.
::testing::AssertionResult same_frame(Scene& s, bool with_floors) {
    std::vector<Entity> saved = s.entities;
    s.render(with_floors);

    Scene r;
    r.resize(s.view);
    r.map = s.map;
    r.assets = s.assets;
    r.player = s.player;
    r.entities = saved;
    r.rebuild_sprite_list();
    ref::render(r.player, r.map.data(), r.sprites, r.assets, with_floors, r.pixels.data(), r.z_buffer.data(),
                r.view);

    for (int i = 0; i < s.view.width; ++i)
        if (std::memcmp(&s.z_buffer[i], &r.z_buffer[i], sizeof(double)) != 0)
            return ::testing::AssertionFailure()
                   << "depth of column " << i << ": " << s.z_buffer[i] << " instead of " << r.z_buffer[i];
    for (int y = 0; y < s.view.height; ++y)
        for (int x = 0; x < s.view.width; ++x) {
            Colour a = s.px(x, y), b = r.px(x, y);
            if (!(a == b))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << int(a.r) << " " << int(a.g) << " " << int(a.b)
                       << " " << int(a.a) << " instead of " << int(b.r) << " " << int(b.g) << " " << int(b.b)
                       << " " << int(b.a);
        }
    if (s.sprites.size() != r.sprites.size()) return ::testing::AssertionFailure() << "sprite count";
    for (size_t i = 0; i < s.sprites.size(); ++i) {
        // Both lists point into entity vectors of the same layout.
        size_t a = reinterpret_cast<Entity*>(s.sprites[i]) - s.entities.data();
        size_t b = reinterpret_cast<Entity*>(r.sprites[i]) - r.entities.data();
        if (a != b) return ::testing::AssertionFailure() << "sprite order at " << i;
        double da = s.sprites[i]->player_dist, db = r.sprites[i]->player_dist;
        if (std::memcmp(&da, &db, sizeof da) != 0)
            return ::testing::AssertionFailure() << "player_dist " << i;
    }
    return ::testing::AssertionSuccess();
}

class RenderExact : public ::testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override {
        if (!kernels_available(GetParam())) GTEST_SKIP() << "no " << kernel_set_name(GetParam()) << " here";
        rtest::kernel_set = GetParam();
    }
    void TearDown() override { rtest::kernel_set = KernelSet::AVX512; }
};

// Each set its own scenes: base + 1, 2 or 3.
uint64_t seed_of(KernelSet set, uint64_t base) {
    switch (set) {
        case KernelSet::AVX2: return base + 1;
        case KernelSet::PORTABLE: return base + 2;
        case KernelSet::AVX512: return base + 3;
    }
    return base;
}

}  // namespace

TEST_P(RenderExact, RandomScenesMatchThePlainRenderers) {
    RandomScenes r(seed_of(GetParam(), 10));
    for (int i = 0; i < 300; ++i) {
        Scene s;
        Textures t;
        randomise(r, s, t);
        ASSERT_TRUE(same_frame(s, i % 10 != 0))
            << "scene " << i << " at " << s.player.pos.x << "," << s.player.pos.y << " dir " << s.player.dir;
    }
}

TEST_P(RenderExact, LevelStartAndTurningInPlace) {
    Scene s;
    World w{};
    EntityList e;
    SpriteList l;
    build_level(w, s.player, s.entities, l);
    std::copy(w.map().begin(), w.map().end(), s.map.begin());
    for (int k = 0; k < 64; ++k) {
        s.player.dir = 3.14159265f + k * 0.1f;
        const Vec2 f = angle_to_cart(s.player.dir);
        s.player.camera_plane = {-f.y * 0.66, f.x * 0.66};
        ASSERT_TRUE(same_frame(s, true)) << k;
    }
}

// Rows whose floor points times the texture side pass 2^30, or whose points
// pass 2^29 or leave the int32 range, take slower paths; the rows either
// side of each line must agree too.
TEST_P(RenderExact, FloorRowsAcrossTheSafeRange) {
    for (double x : {1.6e7, 1.68e7, -1.7e7, 5.3e8, 5.36e8, 5.37e8, 2.1474e9, 2.1475e9, -2.1475e9, 4e9}) {
        for (double len : {0.66, 30.0, 2e6}) {
            Scene s;
            s.player.pos = {x, 3.5};
            s.player.dir = 0.3f;
            const Vec2 f = angle_to_cart(s.player.dir);
            s.player.camera_plane = {-f.y * len, f.x * len};
            ASSERT_TRUE(same_frame(s, true)) << x << " " << len;
        }
    }
}

// A renderer prepares its textures when it is made: one made after an image
// was edited in place draws the image as it is now.
TEST_P(RenderExact, TextureEditedBetweenFrames) {
    OwnedImage tex(16, 16, [](int x, int y) { return Colour{uint8_t(x * 16), uint8_t(y * 16), 0, 255}; });
    Scene s;
    s.assets.missing = tex.image;
    s.assets.world_textures = &tex.image;
    s.assets.sprite_textures = &tex.image;
    s.face_east({3.0, 6.3});
    s.set(6, 6, 1);
    s.add_sprite({4.5, 6.4}, 0, {1.0, 1.0});
    ASSERT_TRUE(same_frame(s, true));
    for (Colour& c : tex.texels) c = Colour{c.g, c.r, 99, uint8_t(c.r > 100 ? 0 : 255)};
    ASSERT_TRUE(same_frame(s, true));
    // Many colours: no palette any more.
    for (size_t i = 0; i < tex.texels.size(); ++i) tex.texels[i] = Colour{uint8_t(i), uint8_t(i / 3), 5, 255};
    ASSERT_TRUE(same_frame(s, true));
}

std::string set_label(KernelSet set) {
    switch (set) {
        case KernelSet::PORTABLE: return "Portable";
        case KernelSet::AVX2: return "Avx2";
        case KernelSet::AVX512: return "Avx512";
    }
    return "";
}

// Sizes of every kind: the 800 x 450 shape finer and coarser, other shapes,
// the smallest and largest kinds of width the kernels see (a tail of one to
// fifteen columns past their blocks, odd heights).
const ViewSize OTHER_VIEWS[] = {{1920, 1080}, {1366, 768}, {1024, 768}, {801, 451}, {803, 97},
                                {160, 90},    {450, 800},  {1615, 333}, {7680, 90}, {162, 4320}};

TEST_P(RenderExact, RandomScenesAtOtherSizesMatchThePlainRenderers) {
    RandomScenes r(seed_of(GetParam(), 50));
    for (const ViewSize view : OTHER_VIEWS) {
        for (int i = 0; i < 12; ++i) {
            Scene s;
            s.resize(view);
            Textures t;
            randomise(r, s, t);
            ASSERT_TRUE(same_frame(s, i % 6 != 0)) << view.width << "x" << view.height << " scene " << i;
        }
    }
}

TEST_P(RenderExact, LevelStartAtOtherSizes) {
    for (const ViewSize view : OTHER_VIEWS) {
        Scene s;
        s.resize(view);
        World w{};
        SpriteList l;
        build_level(w, s.player, s.entities, l);
        std::copy(w.map().begin(), w.map().end(), s.map.begin());
        ASSERT_TRUE(same_frame(s, true)) << view.width << "x" << view.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RenderExact,
                         ::testing::Values(KernelSet::AVX2, KernelSet::PORTABLE, KernelSet::AVX512),
                         [](const auto& info) { return set_label(info.param); });

class RenderExactKernels : public ::testing::TestWithParam<KernelSet> {};

// One random scene at a size, rendered with a kernel set and with the
// portable kernels.
bool same_as_portable(RandomScenes& r, ViewSize view, KernelSet set) {
    Scene a;
    a.resize(view);
    Textures t;
    randomise(r, a, t);
    Scene b = a;
    b.rebuild_sprite_list();
    a.kernels = set;
    b.kernels = KernelSet::PORTABLE;
    a.render();
    b.render();
    return a.pixels == b.pixels;
}

TEST_P(RenderExactKernels, VectorAndPortableFramesAreIdentical) {
    if (!kernels_available(GetParam())) GTEST_SKIP() << "no " << kernel_set_name(GetParam()) << " here";
    RandomScenes r(99);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(same_as_portable(r, DEFAULT_VIEW, GetParam())) << i;
}

TEST_P(RenderExactKernels, VectorAndPortableFramesAreIdenticalAtOtherSizes) {
    if (!kernels_available(GetParam())) GTEST_SKIP() << "no " << kernel_set_name(GetParam()) << " here";
    RandomScenes r(98);
    for (const ViewSize view : OTHER_VIEWS)
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(same_as_portable(r, view, GetParam()))
                << view.width << "x" << view.height << " scene " << i;
}

INSTANTIATE_TEST_SUITE_P(Sets, RenderExactKernels, ::testing::Values(KernelSet::AVX2, KernelSet::AVX512),
                         [](const auto& info) { return set_label(info.param); });

namespace {

// The floor point of row pair p, column c, reached the way the renderer
// reaches it: the left end, then c additions of the step. The eye is half a
// wall one cell away high: 225 rows at 800 x 450, W x 9 / 32 at any W.
double floor_chain(const Player& pl, int p, int c, bool y_axis, ViewSize view = DEFAULT_VIEW) {
    const Vec2 d = angle_to_cart(pl.dir);
    const Vec2 left = d - pl.camera_plane;
    const Vec2 right = d + pl.camera_plane;
    const float eye = static_cast<float>(view.width * 9.0 / 32.0);
    const double rd = static_cast<double>(eye / static_cast<float>(p));
    const Vec2 step = (right - left) * rd;
    Vec2 pos = left * rd + pl.pos;
    double v = y_axis ? pos.y : pos.x;
    const double s = (y_axis ? step.y : step.x) / static_cast<double>(view.width);
    for (int k = 0; k < c; ++k) v += s;
    return v;
}

// Moves the player along one axis, by whole doubles, until that floor point
// lies exactly on a texel edge; false if the chain steps over it.
bool put_on_texel_edge(Player& pl, int p, int c, bool y_axis, double edge, ViewSize view) {
    double& coord = y_axis ? pl.pos.y : pl.pos.x;
    double lo = coord - 1.0, hi = coord + 1.0;  // the chain value rises with the player's position
    for (int i = 0; i < 200; ++i) {
        double mid = lo + (hi - lo) / 2;
        if (mid == lo || mid == hi) break;
        coord = mid;
        double v = floor_chain(pl, p, c, y_axis, view);
        if (v == edge) return true;
        (v < edge ? lo : hi) = mid;
    }
    for (double cand : {lo, hi}) {
        coord = cand;
        if (floor_chain(pl, p, c, y_axis, view) == edge) return true;
    }
    return false;
}

// 16 x 16 blocks of distinct colours on a 64 x 64 texture: the texels either
// side of a block edge differ.
OwnedImage edge_texture() {
    return OwnedImage(64, 64, [](int x, int y) {
        return Colour{uint8_t(x % 16 * 16), uint8_t(y % 16 * 16), 90, 255};
    });
}

// A random place, facing and field of view over the floor of that texture.
void random_floor_view(RandomScenes& r, Scene& s, const OwnedImage& tex) {
    s.assets.missing = tex.image;
    s.player.pos = {r.uniform(2.0, 28.0), r.uniform(2.0, 28.0)};
    s.player.dir = static_cast<float>(r.uniform(-3.2, 3.2));
    const Vec2 f = angle_to_cart(s.player.dir);
    const double len = r.uniform(0.3, 1.2);
    s.player.camera_plane = {f.y * len, -f.x * len};
}

// The sizes the poses built on a row's arithmetic are tried at: the 800 x
// 450 view, and one of another shape whose width is not a multiple of the
// kernels' blocks.
const ViewSize EDGE_VIEWS[] = {DEFAULT_VIEW, ViewSize{1366, 768}};

// A random floor view at a size, and a floor point of it: row pair p from
// first_pair on, column c from first_column on, and the axis.
struct FloorPoint {
    int p, c;
    bool y_axis;
};
FloorPoint random_floor_point(RandomScenes& r, Scene& s, const OwnedImage& tex, ViewSize view, int first_pair,
                              int first_column) {
    s.resize(view);
    random_floor_view(r, s, tex);
    const int p = r.integer(first_pair, view.height - view.horizon() - 1);
    const int c = r.integer(first_column, view.width - 1);
    return FloorPoint{p, c, r.chance(0.5)};
}

std::string where(ViewSize view, int scene, const FloorPoint& f) {
    return std::to_string(view.width) + "x" + std::to_string(view.height) + " scene " +
           std::to_string(scene) + " row " + std::to_string(view.horizon() + f.p) + " column " +
           std::to_string(f.c);
}

}  // namespace

// Floor points exactly on the edge between two texels: a single rounding done
// differently anywhere in the row's set-up or chain moves the point to the
// other texel, and the adjacent texels differ.
TEST_P(RenderExact, FloorPointsOnTexelEdges) {
    const OwnedImage tex = edge_texture();
    RandomScenes r(seed_of(GetParam(), 20));
    for (const ViewSize view : EDGE_VIEWS) {
        int placed = 0;
        for (int i = 0; i < 120; ++i) {
            Scene s;
            const FloorPoint f = random_floor_point(r, s, tex, view, 3, 0);
            const double v = floor_chain(s.player, f.p, f.c, f.y_axis, view);
            const double edge = std::floor(v * 64.0 + 0.5) / 64.0;
            if (!put_on_texel_edge(s.player, f.p, f.c, f.y_axis, edge, view)) continue;
            ++placed;
            ASSERT_TRUE(same_frame(s, true)) << where(view, i, f);
        }
        EXPECT_GT(placed, 60) << view.width << "x" << view.height;
    }
}

// A point just below 0 inside a row, where the row crosses an axis of the
// floor: x - floor(x) rounds up to 1 there and the texel column wraps to 0,
// so that column must take the algorithm's own arithmetic, whichever way the
// rest of the row is worked out.
TEST_P(RenderExact, FloorPointsJustBelowZeroInsideARow) {
    const OwnedImage tex = edge_texture();
    RandomScenes r(seed_of(GetParam(), 40));
    for (const ViewSize view : EDGE_VIEWS) {
        int placed = 0;
        for (int i = 0; i < 200; ++i) {
            Scene s;
            const FloorPoint f = random_floor_point(r, s, tex, view, 10, 1);
            auto chain = [&] { return floor_chain(s.player, f.p, f.c, f.y_axis, view); };
            // Moves the player along the axis until that point is the last
            // double below 0 the chain reaches (it rises with the player).
            double& coord = f.y_axis ? s.player.pos.y : s.player.pos.x;
            coord -= chain();
            double lo = coord - 1e-6, hi = coord + 1e-6;
            coord = lo;
            if (!(chain() < 0.0)) continue;
            coord = hi;
            if (!(chain() >= 0.0)) continue;
            for (int k = 0; k < 200; ++k) {
                const double mid = lo + (hi - lo) / 2;
                if (mid == lo || mid == hi) break;
                coord = mid;
                (chain() < 0.0 ? lo : hi) = mid;
            }
            coord = lo;
            const double v = chain();
            if (!(v < 0.0 && v > -1e-12 && v - std::floor(v) == 1.0)) continue;
            ++placed;
            ASSERT_TRUE(same_frame(s, true)) << where(view, i, f);
        }
        EXPECT_GT(placed, 30) << view.width << "x" << view.height;
    }
}

// Textures taller than the fogged-column tables hold are fogged pixel by
// pixel; sprites of every size use them too.
TEST_P(RenderExact, TallTextures) {
    OwnedImage tall(3, 1500, [](int x, int y) {
        return Colour{uint8_t(x * 80), uint8_t(y), uint8_t(y >> 8), 255};
    });
    RandomScenes r(seed_of(GetParam(), 30));
    for (int i = 0; i < 20; ++i) {
        Scene s;
        s.assets.world_textures = &tall.image;
        s.assets.sprite_textures = &tall.image;
        for (MapCell& c : s.map) c = r.chance(0.3) ? 1 : 0;
        s.player.pos = {r.uniform(1.0, 29.0), r.uniform(1.0, 29.0)};
        s.player.dir = static_cast<float>(r.uniform(-3.2, 3.2));
        const Vec2 f = angle_to_cart(s.player.dir);
        s.player.camera_plane = {f.y * 0.66, -f.x * 0.66};
        s.add_sprite({s.player.pos.x + f.x * 0.7, s.player.pos.y + f.y * 0.7}, 0, {1.0, 1.0});
        ASSERT_TRUE(same_frame(s, i % 2 == 0)) << i;
    }
}

// Just below a whole cell, x - floor(x) rounds up to 1 and the texel column
// wraps to 0: the texel arithmetic must keep that rounding rather than take
// the texel from floor(x * width), which would give the last column. With
// the plane (1, 0) and the view along +x the left edge ray is (0, 0), so every
// row starts at the player's own position.
TEST_P(RenderExact, FloorPointsJustBelowACellEdge) {
    const OwnedImage tex = edge_texture();
    const double below[] = {-1e-20, -1e-300, -4.9e-324, -std::ldexp(1.0, -54), 3.0 - std::ldexp(1.0, -51)};
    for (double x : below) {
        for (Vec2 plane : {Vec2{1.0, 0.0}, Vec2{1.0, 0.66}}) {
            Scene s;
            s.assets.missing = tex.image;
            s.player.dir = 0.0f;
            s.player.camera_plane = plane;
            s.player.pos = {x, x};
            ASSERT_TRUE(same_frame(s, true)) << x << " plane " << plane.x << "," << plane.y;
        }
    }
}
