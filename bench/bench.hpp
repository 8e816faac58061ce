// What the benchmarks share: a run of the game without a window, the timed
// loop that also reports multiples of a bare memset of the frame buffer and
// allocations per frame, and the registration of each group.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "game/game.hpp"
#include "rendering/view.hpp"

namespace bench {

// Every allocation the program makes (see main.cpp).
extern std::atomic<uint64_t> allocations;

// A run of the game without a window, started as the game starts (with the
// view at the size asked for); the benchmarks call the game's own frame
// functions on it.
struct Run {
    std::unique_ptr<rc::Game> game;

    explicit Run(rc::KernelSet kernels = rc::KernelSet::AVX512, rc::ViewSize view = rc::DEFAULT_VIEW) {
        rc::StartOptions options{false, kernels};
        options.view = view;
        quietly([&] { game = rc::start_game(options); });
        if (!game) std::exit(1);
    }
    ~Run() {
        quietly([&] { rc::stop_game(*game); });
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

    rc::Colour* pixels() { return game->pixels.data(); }
    void fill() { rc::fill_frame(pixels(), rc::BACKGROUND, game->renderer->view); }
    // The floor of any pass that writes the whole frame: the C library's
    // memset of its bytes (at the run's size), which runs at the memory's
    // own speed.
    void bare_memset() { std::memset(pixels(), 0, sizeof(rc::Colour) * game->pixels.size()); }
};

// A bare memset of the frame buffer timed right next to a benchmark (median
// of single memsets), so that a multiple is taken under the same conditions
// even when the machine's speed drifts during a run.
double memset_ns(Run& r);

// Runs body for every iteration; reports its cost as a multiple of the
// memset (x_memset) and the allocations made since allocations_before per
// iteration (allocs/frame). Returns the nanoseconds an iteration took.
template <typename Body>
double timed_loop(benchmark::State& state, Run& r, uint64_t allocations_before, Body body) {
    const double floor = memset_ns(r);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
        benchmark::DoNotOptimize(r.pixels());
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    const uint64_t made = allocations.load() - allocations_before;
    const double floor_after = memset_ns(r);
    state.counters["x_memset"] = ns / double(state.iterations()) / (0.5 * (floor + floor_after));
    state.counters["allocs/frame"] = benchmark::Counter(double(made) / double(state.iterations()));
    return ns / double(state.iterations());
}

// Registers a benchmark with the common settings.
template <typename Fn>
void add(const std::string& name, Fn fn) {
    constexpr double MIN_TIME = 0.05;
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond)->MinTime(MIN_TIME);
}

void register_render();
void register_simulation();
void register_sprite_order();
void register_replay();
void register_trig();
void register_level();
void register_doors();
void register_enemies();

}  // namespace bench
