// The benchmark program: the allocation counter, the console table with a
// summary of medians and multiples of a bare memset of the frame buffer, and
// the goals they meet.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench.hpp"
#include "model/frame.hpp"
#include "rendering/kernels.hpp"
#include "replay/frame_dumps.hpp"

// Counts every allocation, so that the benchmarks can show that a frame
// makes none.
namespace bench {
std::atomic<uint64_t> allocations{0};
}
void* operator new(size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, std::align_val_t a) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    const size_t align = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {

double memset_ns(Run& r) {
    double t[21];
    for (double& v : t) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i) {
            r.bare_memset();
            benchmark::DoNotOptimize(r.pixels());
            benchmark::ClobberMemory();
        }
        v = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 4;
    }
    std::nth_element(t, t + 10, t + 21);
    return t[10];
}

namespace {

// Prints what the console reporter prints, and keeps the medians for the
// summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.run_name.function_name;
            if (rows_.find(name) == rows_.end()) order_.push_back(name);
            Row& row = rows_[name];
            row.ns = r.GetAdjustedRealTime() * unit_to_ns(r.time_unit);
            for (const auto& [counter, value] : r.counters) row.counters[counter] = double(value);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (order_.empty()) return;
        std::printf(
            "\nMedians; x memset is the multiple of a bare memset of the frame buffer (%d bytes at\n"
            "800 x 450; a benchmark named with another size, GROUP/WxH/POSE, that size's), the\n"
            "median of per-repetition ratios to a memset timed next to each benchmark, so it holds\n"
            "even when the machine's speed drifts during the run.\n",
            static_cast<int>(sizeof(rc::Colour)) * rc::SCREEN_PIXELS);
        for (const std::string& name : order_) {
            const Row& row = rows_[name];
            std::printf("  %-36s %10.1f us", name.c_str(), row.ns / 1000.0);
            // A whole replay run has no multiple of the memset: its frames per second say more.
            if (row.counters.count("x_memset"))
                std::printf(" %8.2f x memset", counter(row, "x_memset"));
            else
                std::printf(" %17s", "");
            std::printf(" %6.0f allocs/frame", counter(row, "allocs/frame"));
            if (row.counters.count("us/entity")) std::printf(" %8.3f us/entity", counter(row, "us/entity"));
            if (row.counters.count("ns/(n log2 n)"))
                std::printf(" %8.2f ns/(n log2 n)", counter(row, "ns/(n log2 n)"));
            if (row.counters.count("frames/s")) std::printf(" %8.0f frames/s", counter(row, "frames/s"));
            if (row.counters.count("MB_more")) std::printf(" %8.1f MB more", counter(row, "MB_more"));
            std::printf("\n");
        }
        goals();
        std::fflush(stdout);
    }

private:
    struct Row {
        double ns = 0;
        std::map<std::string, double> counters;
    };

    static double counter(const Row& row, const char* name) {
        auto it = row.counters.find(name);
        return it == row.counters.end() ? 0.0 : it->second;
    }

    // The figures the game promises, where this run measured them.
    void goals() {
        std::printf("\nGoals (all single-threaded but the replay tool's frame dumps):\n");
        poses_goal("render/", "the whole 3D render", 8.0);
        poses_goal("render_textured_walls/", "every wall textured", 11.0);
        poses_goal("render_portable/", "the portable kernels", 11.0);
        poses_mean("render_avx2/", "the AVX2 kernels");
        poses_goal("render/1920x1080/", "the whole 3D render at 1920 x 1080", 8.0);
        poses_goal("render_portable/1920x1080/", "the portable kernels at 1920 x 1080", 11.0);
        poses_goal("render/3840x2160/", "the whole 3D render at 3840 x 2160", 9.0);
        for (const std::string& name : order_)
            if (name.rfind("occupancy/", 0) == 0) goal(name, "us/entity", "occupancy", "us per entity", 1.0);
        const int cores = replay::available_cores();
        // Frame dumps are compressed by a pool of one worker a core.
        const double dumps = cores >= 4 ? 2500.0 : 800.0;
        const std::string on = cores == 1 ? "replay --frames, one core"
                                          : "replay --frames, " + std::to_string(cores) + " cores";
        goal("replay/walk", "frames/s", "replay, steady", "frames/s", 12000.0, false);
        goal("replay/walk_frames", "frames/s", on.c_str(), "frames/s", dumps, false);
        goal("replay/walk_trace_frames", "frames/s", ("with the trace: " + on).c_str(), "frames/s", dumps,
             false);
        // A large level's frame against the built-in level's, as multiples of
        // the memset timed next to each: the two are timed minutes apart, and
        // on a busy machine its speed moves more between them than the frames
        // differ from run to run. Its load.
        const auto big = rows_.find("level/frame_1024_1000"), builtin = rows_.find("frame/start_idle");
        if (big != rows_.end() && builtin != rows_.end())
            verdict(big->first, counter(big->second, "x_memset") / counter(builtin->second, "x_memset"),
                    "x frame/start_idle", "1024 x 1024, 1,000 entities", 3.0, true);
        // A level's doors against the same level with them as walls, the
        // mean of each group's poses, each as multiples of its own memsets.
        const double doors = poses_mean_of("doors/"), walls = poses_mean_of("doors_as_walls/");
        if (doors > 0.0 && walls > 0.0)
            verdict("doors/ over doors_as_walls/", doors / walls, "x", "100 doors, a quarter sliding", 1.3,
                    true);
        // 200 enemies chasing against 200 decorations, whole frames.
        const auto chasing = rows_.find("enemies/chasing_200"), still = rows_.find("enemies/decorations_200");
        if (chasing != rows_.end() && still != rows_.end())
            verdict(chasing->first, counter(chasing->second, "x_memset") / counter(still->second, "x_memset"),
                    "x enemies/decorations_200", "200 enemies, all chasing", 1.5, true);
        goal("level/load_4096", "ms", "4096 x 4096 loaded and started", "ms", 1000.0);
        goal("level/load_4096", "MB_more", "beyond the built-in level", "MB", 64.0);
        for (const std::string& name : order_)
            if (rows_[name].counters.count("allocs/frame") && counter(rows_[name], "allocs/frame") != 0.0)
                std::printf("  %-36s allocates %.2f times a frame (should be 0)\n", name.c_str(),
                            counter(rows_[name], "allocs/frame"));
    }

    // Whether a benchmark is a pose of the group `prefix` names (and not of
    // a group at another size, whose names go on with WxH/).
    static bool pose_of(const std::string& name, const std::string& prefix) {
        return name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos;
    }

    // The mean multiple of the memset over every pose of a group (whose
    // names start with prefix), against its limit, and the worst pose.
    void poses_goal(const std::string& prefix, const char* what, double limit) {
        double sum = 0.0, worst = 0.0;
        int n = 0;
        std::string worst_name;
        for (const std::string& name : order_) {
            if (!pose_of(name, prefix)) continue;
            const double v = counter(rows_[name], "x_memset");
            sum += v;
            ++n;
            if (v > worst) worst = v, worst_name = name;
        }
        if (n == 0) return;
        verdict(prefix + "mean of " + std::to_string(n) + " poses", sum / n, "x memset", what, limit, true);
        std::printf("  %-36s %8.2f x memset (the worst pose of %s)\n", worst_name.c_str(), worst, what);
    }

    // The mean multiple of the memset over a group's poses; 0 where it has none.
    double poses_mean_of(const std::string& prefix) {
        double sum = 0.0;
        int n = 0;
        for (const std::string& name : order_)
            if (pose_of(name, prefix)) sum += counter(rows_[name], "x_memset"), ++n;
        return n > 0 ? sum / n : 0.0;
    }

    // The mean over a group's poses, where no goal is set.
    void poses_mean(const std::string& prefix, const char* what) {
        int n = 0;
        for (const std::string& name : order_) n += pose_of(name, prefix);
        if (n > 0)
            std::printf("  %-36s %8.2f x memset (%s)\n",
                        (prefix + "mean of " + std::to_string(n) + " poses").c_str(), poses_mean_of(prefix),
                        what);
    }

    // A figure that must stay at most (at_most) or at least the limit.
    void goal(const std::string& name, const char* counter_name, const char* what, const char* unit,
              double limit, bool at_most = true) {
        auto it = rows_.find(name);
        if (it == rows_.end()) return;
        verdict(name, counter(it->second, counter_name), unit, what, limit, at_most);
    }

    static void verdict(const std::string& name, double v, const char* unit, const char* what, double limit,
                        bool at_most) {
        const bool met = at_most ? v <= limit : v >= limit;
        std::printf("  %-36s %8.2f %s (%s: at %s %g) %s\n", name.c_str(), v, unit, what,
                    at_most ? "most" : "least", limit, met ? "met" : "NOT MET");
    }

    static double unit_to_ns(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1.0;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }
    std::map<std::string, Row> rows_;
    std::vector<std::string> order_;
};

}  // namespace

}  // namespace bench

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

    if (!rc::avx2_available())
        std::printf("This processor has no AVX2: the portable kernels run.\n");
    else if (!rc::kernels_available(rc::KernelSet::AVX512))
        std::printf("This processor has no AVX-512: the AVX2 kernels run in its place.\n");
    bench::register_render();
    bench::register_simulation();
    bench::register_sprite_order();
    bench::register_replay();
    bench::register_level();
    bench::register_doors();
    bench::register_enemies();
    bench::register_trig();
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
