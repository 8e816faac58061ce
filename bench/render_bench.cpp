// Frame costs: each renderer alone and the whole 3D render (frame steps 4 to
// 8) at the start pose and at sixteen fixed poses, the simulation steps of one
// frame, and the bare fill of the frame buffer (frame step 4) as the
// yardstick. Every figure is the median over repetitions; the summary at the
// end gives each one as a multiple of the fill too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "headless/headless.hpp"
#include "main/game.hpp"
#include "main/model/state.hpp"
#include "rendering/floors.hpp"
#include "rendering/kernels.hpp"
#include "rendering/sprites.hpp"
#include "rendering/view.hpp"
#include "rendering/walls.hpp"

// Counts every allocation, so that the render benchmarks can show that a
// frame makes none.
namespace {
std::atomic<uint64_t> allocations{0};
}
void* operator new(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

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

// A run of the game without a window, started as the game starts; the
// benchmarks call the game's own frame functions on it.
struct Run {
    std::unique_ptr<Game> game;

    explicit Run(bool avx2) {
        quietly([&] { game = start_game(StartOptions{false, avx2}); });
        if (!game) std::exit(1);
    }
    ~Run() {
        quietly([&] { stop_game(*game); });
    }

    // The game's start-up and shutdown lines are its own; the benchmark's
    // standard output is the table.
    template <typename Fn>
    static void quietly(Fn fn) {
        std::fflush(stdout);
        const int saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0) dup2(null, 1);
        fn();
        std::fflush(stdout);
        if (saved >= 0 && null >= 0) dup2(saved, 1);
        if (null >= 0) close(null);
        if (saved >= 0) close(saved);
    }

    void set_pose(const Pose& p) {
        game->player.pos = p.pos;
        game->player.dir = p.dir;
        game->player.camera_plane = p.plane;
    }

    Colour* pixels() { return game->pixels.data(); }
    void fill() { fill_frame(pixels(), BACKGROUND); }
    void floors() { raycast_floors(*game->renderer, game->player, pixels()); }
    void reset_depth() { std::fill(game->z_buffer.begin(), game->z_buffer.end(), std::numeric_limits<double>::max()); }
    void walls() { raycast_walls(*game->renderer, game->player, game->world.map.data(), pixels(), game->z_buffer.data()); }
    void draw_sprites() {
        render_sprites(*game->renderer, game->player, game->sprites_to_render, pixels(), game->z_buffer.data());
    }
    // The 3D view of render_frame.
    void render() {
        render_view(*game->renderer, game->player, game->world.map.data(), game->sprites_to_render,
                    draw_floor_and_ceiling, pixels(), game->z_buffer.data());
    }
};

constexpr double MIN_TIME = 0.05;

// The fill measured right next to a benchmark, so that the multiple is taken
// under the same conditions even when the machine's speed drifts during a run.
double fill_ns(Run& r) {
    double t[21];
    for (double& v : t) {
        const auto t0 = std::chrono::steady_clock::now();
        r.fill();
        benchmark::DoNotOptimize(r.pixels());
        benchmark::ClobberMemory();
        v = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    std::nth_element(t, t + 10, t + 21);
    return t[10];
}

// Runs body for every iteration and reports its cost as a multiple of the
// fill, and the allocations it made per iteration.
template <typename Body>
void timed_loop(benchmark::State& state, Run& r, uint64_t allocations_before, Body body) {
    const double fill = fill_ns(r);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
        benchmark::DoNotOptimize(r.pixels());
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    const uint64_t made = allocations.load() - allocations_before;
    const double fill_after = fill_ns(r);
    state.counters["x_fill"] = ns / double(state.iterations()) / (0.5 * (fill + fill_after));
    state.counters["allocs/frame"] = benchmark::Counter(double(made) / double(state.iterations()));
}

void BM_Fill(benchmark::State& state) {
    Run r(true);
    timed_loop(state, r, allocations.load(), [&] { r.fill(); });
}

enum class Step { RENDER, FLOORS, WALLS, SPRITES };

// Counts allocations from the moment start-up ends: the frames before the
// timed ones (the first sprite list, the depth buffer the sprites test
// against) are in the count.
void BM_Step(benchmark::State& state, const Pose& pose, Step step, bool avx2, bool textured) {
    Run r(avx2);
    const uint64_t before = allocations.load();
    if (textured)
        for (MapCell& c : r.game->world.map)
            if (c > 0) c = 1;
    r.set_pose(pose);
    rebuild_sprite_list(r.game->entities, r.game->sprites_to_render);
    r.render();  // the depth buffer the sprites test against
    timed_loop(state, r, before, [&] {
        switch (step) {
            case Step::RENDER: r.render(); break;
            case Step::FLOORS: r.floors(); break;
            case Step::WALLS: r.walls(); break;
            case Step::SPRITES: r.draw_sprites(); break;
        }
    });
}

// The simulation half of the frame with W held at 60 frames per second; the
// player and the entities start from the same state every iteration.
void BM_Simulation(benchmark::State& state) {
    Run r(true);
    Game& g = *r.game;
    r.set_pose(POSES[0]);
    const Player player = g.player;
    const EntityList entities = g.entities;
    headless::set_input(headless::FrameInput{1.0f / 60.0f, {KEY_W}}, headless::FrameInput{1.0f / 60.0f, {KEY_W}});
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        g.player = player;
        std::copy(entities.begin(), entities.end(), g.entities.begin());
        simulate_frame(g);
        headless::clear_draws();  // the collision step's red boxes
        benchmark::DoNotOptimize(g.player);
    });
}

// Whole frames as the game runs them, from the first after start-up on.
void BM_Frame(benchmark::State& state) {
    Run r(true);
    Game& g = *r.game;
    headless::set_input(headless::FrameInput{1.0f / 60.0f, {}}, headless::FrameInput{1.0f / 60.0f, {}});
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        run_frame(g);
        headless::clear_draws();
    });
}

// Prints what the console reporter prints, and keeps the medians for the
// summary of multiples of the fill.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const double ns = r.GetAdjustedRealTime() * unit_to_ns(r.time_unit);
            const std::string name = r.run_name.function_name;
            if (medians_.find(name) == medians_.end()) order_.push_back(name);
            medians_[name] = ns;
            auto x = r.counters.find("x_fill");
            multiples_[name] = x == r.counters.end() ? 0.0 : double(x->second);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto fill = medians_.find("fill");
        if (fill == medians_.end() || order_.empty()) return;
        std::printf("\nMedians, and as multiples of filling the %d-pixel frame buffer once (%.1f us).\n"
                    "Each multiple is the median of per-repetition ratios to a fill timed next to it,\n"
                    "so it holds even when the machine's speed drifts during the run.\n",
                    SCREEN_PIXELS, fill->second / 1000.0);
        for (const std::string& name : order_)
            std::printf("  %-44s %10.1f us %8.2f x fill\n", name.c_str(), medians_[name] / 1000.0,
                        multiples_[name]);
        std::fflush(stdout);
    }

private:
    static double unit_to_ns(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1.0;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }
    std::map<std::string, double> medians_;
    std::map<std::string, double> multiples_;
    std::vector<std::string> order_;
};

void register_all() {
    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond)->MinTime(MIN_TIME);
    };
    add("fill", BM_Fill);
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("render/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::RENDER, true, false); });
    }
    for (const Pose& p : POSES) {
        const std::string n = p.name;
        add("floors/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::FLOORS, true, false); });
        add("walls/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::WALLS, true, false); });
        add("sprites/" + n, [&p](benchmark::State& s) { BM_Step(s, p, Step::SPRITES, true, false); });
    }
    // The same frames with every wall textured, and without the AVX2 kernels.
    for (int i : {0, 2, 3, 7}) {
        const Pose& p = POSES[i];
        add(std::string("render_textured_walls/") + p.name,
            [&p](benchmark::State& s) { BM_Step(s, p, Step::RENDER, true, true); });
    }
    add("render_portable/start", [](benchmark::State& s) { BM_Step(s, POSES[0], Step::RENDER, false, false); });
    add("floors_portable/start", [](benchmark::State& s) { BM_Step(s, POSES[0], Step::FLOORS, false, false); });
    add("simulation/start_walking", BM_Simulation);
    add("frame/start_idle", BM_Frame);
}

}  // namespace

int main(int argc, char** argv) {
    // Medians need repetitions; these defaults give them unless the command
    // line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    bool reps = false, aggregates = false;
    for (int i = 1; i < argc; ++i) {
        reps = reps || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
        aggregates = aggregates || std::string(argv[i]).rfind("--benchmark_report_aggregates_only", 0) == 0;
    }
    static char rep_arg[] = "--benchmark_repetitions=15";
    static char agg_arg[] = "--benchmark_report_aggregates_only=true";
    if (!reps) args.push_back(rep_arg);
    if (!aggregates) args.push_back(agg_arg);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

    if (!rc::avx2_available()) std::printf("This processor has no AVX2: the portable kernels run.\n");
    register_all();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
