// The replay tool's steady frames per second, start-up and shutdown apart:
// whole runs of a long and a short walking script as raycaster-replay does
// them, alone, with its trace, with its frame dumps and with both, written
// into a scratch folder. The difference of the two runs is the long run's
// extra frames alone.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "bench.hpp"
#include "replay/replay.hpp"
#include "script/script.hpp"

namespace bench {

namespace {

namespace fs = std::filesystem;

// Frames of the long and the short run, and of the runs that count
// allocations.
constexpr size_t LONG_FRAMES = 720;
constexpr size_t SHORT_FRAMES = 60;
constexpr size_t FRAMES = 120;

// From the start room, walking and turning at 60 frames a second: the view
// changes from frame to frame.
replay::Script walking_script(size_t frames) {
    std::string text = "pose 3.5 6.5 0 0 -0.66\n";
    const char* keys[] = {"W", "W A", "W", "W D", "S", "A", "W LEFT_ALT", "D"};
    for (size_t i = 0; i < frames; ++i) text += std::string("frame 0.016666668 ") + keys[(i / 15) % 8] + "\n";
    replay::Script script;
    std::string error;
    if (!replay::parse_script(text, "walk", script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return script;
}

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "raycaster-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("raycaster-bench: cannot make a scratch folder");
            std::exit(1);
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Outputs {
    bool trace;
    bool frames;
};

// One run of the tool on the script, its start-up and shutdown lines sent to
// /dev/null like the rest of its standard output.
void run_once(const replay::Script& script, const ScratchFolder& dir, Outputs out) {
    replay::Options options;
    if (out.frames) {
        options.frames_dir = dir.path() + "/frames";
        fs::create_directories(options.frames_dir);
    }
    if (out.trace) {
        options.trace = std::fopen((dir.path() + "/trace.jsonl").c_str(), "wb");
        if (options.trace == nullptr) {
            std::perror("raycaster-bench: cannot write the trace");
            std::exit(1);
        }
    }
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, 1);
    const int status = replay::run_replay(script, options);
    std::fflush(stdout);
    if (saved >= 0 && null >= 0) dup2(saved, 1);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    if (options.trace) std::fclose(options.trace);
    if (status != 0) {
        std::fprintf(stderr, "raycaster-bench: the replay ended with status %d\n", status);
        std::exit(1);
    }
}

// What a run of frames allocates beyond its start-up: a run twice as long,
// less the run itself, per frame (0 when the frames allocate nothing). A run
// before them takes what is made once in a program.
double allocations_per_frame(const ScratchFolder& dir, Outputs out) {
    const replay::Script once = walking_script(FRAMES), twice = walking_script(2 * FRAMES);
    run_once(once, dir, out);
    const uint64_t a = allocations.load();
    run_once(once, dir, out);
    const uint64_t b = allocations.load();
    run_once(twice, dir, out);
    const uint64_t c = allocations.load();
    return (double(c - b) - double(b - a)) / double(FRAMES);
}

// Removes the last run's frames: a run usually writes into an empty folder,
// and overwriting files would time the file system's freeing of them.
void empty_frames(const ScratchFolder& dir) {
    std::error_code ec;
    fs::remove_all(dir.path() + "/frames", ec);
}

double seconds_of_run(const replay::Script& script, const ScratchFolder& dir, Outputs out) {
    empty_frames(dir);
    const auto t0 = std::chrono::steady_clock::now();
    run_once(script, dir, out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Replay(benchmark::State& state, Outputs out) {
    const ScratchFolder dir;
    const replay::Script long_run = walking_script(LONG_FRAMES), short_run = walking_script(SHORT_FRAMES);
    const double allocs = allocations_per_frame(dir, out);
    for (auto _ : state) {
        const double s = seconds_of_run(short_run, dir, out);
        const double l = seconds_of_run(long_run, dir, out);
        state.SetIterationTime(l - s);
    }
    state.counters["frames/s"] = benchmark::Counter(double(LONG_FRAMES - SHORT_FRAMES),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs/frame"] = allocs;
}

}  // namespace

void register_replay() {
    const struct {
        const char* name;
        Outputs out;
    } runs[] = {
        {"replay/walk", {false, false}},
        {"replay/walk_trace", {true, false}},
        {"replay/walk_frames", {false, true}},
        {"replay/walk_trace_frames", {true, true}},
    };
    for (const auto& r : runs) {
        const Outputs out = r.out;
        benchmark::RegisterBenchmark(r.name, [out](benchmark::State& s) { BM_Replay(s, out); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->UseManualTime();  // the long run less the short one, the files' writing included
    }
}

}  // namespace bench
