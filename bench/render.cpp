// Frame costs of the 3D view: each pass alone and the whole render (frame
// steps 4 to 8) at the start pose and at sixteen fixed poses, with every wall
// textured, and with the AVX2 and the portable kernels instead of the widest; the whole render at
// other view sizes (named GROUP/WxH/POSE); and the fill of the frame buffer with the background
// (frame step 4). The yardstick of every multiple is a bare memset of the frame buffer of the
// benchmark's own size (bench.hpp).
#include <algorithm>
#include <limits>
#include <string>

#include "bench.hpp"
#include "model/state.hpp"
#include "rendering/floors.hpp"
#include "rendering/sprites.hpp"
#include "rendering/walls.hpp"

namespace bench {

namespace {

using namespace rc;

struct Pose {
    const char* name;
    Vec2 pos;
    float dir;
    Vec2 plane;  // the start's plane turned with the view, as the controls keep it
};

// The start, then sixteen poses over the map: walls close enough to fill the
// view, long views down rows and columns, and sprites from near and far.
const Pose POSES[] = {
    {"start", {3.0, 6.0}, 3.1415927410125732f, {0.0, 0.66}},
    {"corner", {1.5, 1.8}, 0.6000000238418579f, {0.37266404271125797, -0.5447215104103089}},
    {"near_block", {2.15, 5.5}, 3.1415927410125732f, {-5.7699032538494066e-08, 0.66}},
    {"near_diagonal", {10.5, 11.15}, -1.5707963705062866f, {-0.66, 2.8849516269247033e-08}},
    {"long_row", {1.5, 28.5}, 0.0f, {0.0, -0.66}},
    {"long_column", {0.5, 28.5}, -1.5707963705062866f, {-0.66, 2.8849516269247033e-08}},
    {"open_south", {15.5, 20.5}, 1.5707963705062866f, {0.66, 2.8849516269247033e-08}},
    {"across_diagonal", {5.0, 25.0}, -0.7853981852531433f, {-0.4666904675960541, -0.4666904675960541}},
    {"sprite_fills_screen", {5.0, 7.4}, -1.5707963705062866f, {-0.66, 2.8849516269247033e-08}},
    {"sprite_near", {5.0, 8.5}, -1.5707963705062866f, {-0.66, 2.8849516269247033e-08}},
    {"pickup_view", {5.0, 11.0}, -1.5707963705062866f, {-0.66, 2.8849516269247033e-08}},
    {"both_sprites", {8.0, 12.0}, -2.299999952316284f, {-0.49216546297073366, 0.4397421455383301}},
    {"south_east", {20.0, 26.0}, 2.5999999046325684f, {0.34023095011711124, 0.5655465495586396}},
    {"bottom_right", {25.5, 27.5}, -1.899999976158142f, {-0.6245580589771271, 0.21337109863758089}},
    {"middle", {12.0, 14.5}, -0.8999999761581421f, {-0.5169957697391511, -0.4102625906467438}},
    {"west_side", {7.5, 18.0}, 0.4000000059604645f, {0.25701610028743743, -0.6079002463817597}},
    {"far_corner", {28.0, 29.5}, -2.799999952316284f, {-0.22109221637248994, 0.6218667161464692}},
};

void set_pose(Game& g, const Pose& p) {
    g.player.pos = p.pos;
    g.player.dir = p.dir;
    g.player.camera_plane = p.plane;
}

enum class Step { RENDER, FLOORS, WALLS, SPRITES };

void run_step(Game& g, Step step) {
    Renderer& renderer = *g.renderer;
    Colour* pixels = g.pixels.data();
    switch (step) {
        case Step::RENDER:  // the 3D view of render_frame
            render_view(renderer, g.player, g.world.grid(), g.sprites_to_render, draw_floor_and_ceiling,
                        pixels, g.z_buffer.data());
            break;
        case Step::FLOORS: raycast_floors(renderer, g.player, pixels); break;
        case Step::WALLS: raycast_walls(renderer, g.player, g.world.grid(), pixels, g.z_buffer.data()); break;
        case Step::SPRITES:
            render_sprites(renderer, g.player, g.sprites_to_render, pixels, g.z_buffer.data());
            break;
    }
}

void BM_Fill(benchmark::State& state) {
    Run r;
    timed_loop(state, r, allocations.load(), [&] { r.fill(); });
}

// Counts allocations from the moment start-up ends: the frames before the
// timed ones (the first sprite list, the depth buffer the sprites test
// against) are in the count.
void BM_Step(benchmark::State& state, const Pose& pose, Step step, KernelSet set, bool textured,
             ViewSize view = DEFAULT_VIEW) {
    Run r(set, view);
    Game& g = *r.game;
    const uint64_t before = allocations.load();
    if (textured)
        for (MapCell& c : g.world.map_for_writing())
            if (c > 0) c = 1;
    set_pose(g, pose);
    rebuild_sprite_list(g.entities, g.sprites_to_render);
    run_step(g, Step::RENDER);  // the depth buffer the sprites test against
    timed_loop(state, r, before, [&] { run_step(g, step); });
}

}  // namespace

void register_render() {
    constexpr KernelSet WIDEST = KernelSet::AVX512, AVX2 = KernelSet::AVX2, PORTABLE = KernelSet::PORTABLE;
    add("fill", BM_Fill);
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("render/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::RENDER, WIDEST, false); });
    }
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("floors/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::FLOORS, WIDEST, false); });
        add("walls/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::WALLS, WIDEST, false); });
        add("sprites/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::SPRITES, WIDEST, false); });
    }
    // The same frames with every wall textured, and with the narrower kernels.
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("render_textured_walls/" + n,
            [&p](benchmark::State& s) { BM_Step(s, p, Step::RENDER, WIDEST, true); });
    }
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("walls_textured/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::WALLS, WIDEST, true); });
    }
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("render_avx2/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::RENDER, AVX2, false); });
    }
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("render_portable/" + n,
            [&p](benchmark::State& s) { BM_Step(s, p, Step::RENDER, PORTABLE, false); });
    }
    // The whole render at the sizes of common screens: the widest kernels at
    // 1920 x 1080 and 3840 x 2160, the portable ones at 1920 x 1080.
    const std::pair<ViewSize, KernelSet> sized[] = {
        {{1920, 1080}, WIDEST}, {{1920, 1080}, PORTABLE}, {{3840, 2160}, WIDEST}};
    for (const auto& [view, set] : sized) {
        const std::string group = std::string(set == PORTABLE ? "render_portable/" : "render/") +
                                  std::to_string(view.width) + "x" + std::to_string(view.height) + "/";
        for (const Pose& p : POSES)
            add(group + p.name, [&p, view = view, set = set](benchmark::State& s) {
                BM_Step(s, p, Step::RENDER, set, false, view);
            });
    }
    add("floors_avx2/start", [](benchmark::State& s) { BM_Step(s, POSES[0], Step::FLOORS, AVX2, false); });
    add("floors_portable/start",
        [](benchmark::State& s) { BM_Step(s, POSES[0], Step::FLOORS, PORTABLE, false); });
    add("walls_portable/start",
        [](benchmark::State& s) { BM_Step(s, POSES[0], Step::WALLS, PORTABLE, false); });
}

}  // namespace bench
