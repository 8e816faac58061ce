// The cost of a call of each correctly rounded function, on the arguments the
// game gives it: angles over [-100, 100] (the facing and its turns), a
// different one each call so that nothing is hoisted out of the loop. The
// slow path's share is in the average, as in the game.
#include <random>
#include <string>
#include <vector>

#include "bench.hpp"
#include "math/trig.hpp"

namespace bench {

namespace {

template <typename T, typename Fn>
void BM_Trig(benchmark::State& state, Fn fn) {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> angle(-100.0, 100.0);
    std::vector<T> args(4096);
    for (T& a : args) a = static_cast<T>(angle(rng));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(args[i++ & 4095]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// In nanoseconds: a call is far below the frame benchmarks' microsecond.
template <typename T>
void add_ns(const char* name, T (*fn)(T)) {
    benchmark::RegisterBenchmark(name, [fn](benchmark::State& s) { BM_Trig<T>(s, fn); })
        ->Unit(benchmark::kNanosecond)
        ->MinTime(0.05);
}

}  // namespace

void register_trig() {
    add_ns("trig/cr_sin", rc::cr_sin);
    add_ns("trig/cr_cos", rc::cr_cos);
    add_ns("trig/cr_tan", rc::cr_tan);
    add_ns("trig/cr_sinf", rc::cr_sinf);
    add_ns("trig/cr_cosf", rc::cr_cosf);
}

}  // namespace bench
