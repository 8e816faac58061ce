// Real recordings, made with --record in the window under Xvfb, replay the
// same forever: each in tests/recordings/ is replayed (with either kernel
// set, in its level where it was made in one) and its trace must hash to the
// value in tests/recordings/traces.txt.
// A change that moves a number of the simulation, a draw call or a line the
// game writes moves a hash; so does a reader that no longer plays an older
// recording as it did.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/level_file.hpp"
#include "replay/replay.hpp"
#include "script/script_file.hpp"
#include "script/script_level.hpp"
#include "support/hash_list.hpp"
#include "support/run_process.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path FOLDER = "tests/recordings";

using Recorded = testsupport::Hashed;

std::string hash_text(const std::string& text) {
    return testsupport::fnv1a_hex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string trace_of(const replay::Script& script, rc::KernelSet set, rc::LoadedLevel* level) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* trace = open_memstream(&buf, &len);
    replay::Options options;
    options.trace = trace;
    options.kernels = set;
    options.level = level;
    testing::internal::CaptureStdout();
    EXPECT_EQ(replay::run_replay(script, options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    std::fclose(trace);
    std::unique_ptr<char, decltype(&std::free)> owned(buf, &std::free);
    // The game's own lines belong to what it did as much as the trace.
    return std::string(buf, len) + out;
}

// The recording through the real program as a user runs it, with these
// options (and --level where it was made in a level): the hash of its trace
// and standard output, "" when it fails.
std::string tool_trace_hash(const Recorded& r, const std::vector<std::string>& options,
                            testsupport::TempDir& dir) {
    std::vector<std::string> args{RAYCASTER_REPLAY, "--trace", dir.file("t.jsonl")};
    args.insert(args.end(), options.begin(), options.end());
    if (!r.more.empty()) {
        args.push_back("--level");
        args.push_back(r.more);
    }
    args.push_back((FOLDER / r.name).string());
    const testsupport::ProcessResult p = testsupport::run_process(args, RAYCASTER_SOURCE_DIR);
    EXPECT_EQ(p.status, 0) << p.err;
    if (p.status != 0) return "";
    return hash_text(testsupport::read_file(dir.file("t.jsonl")) + p.out);
}

}  // namespace

TEST(Recordings, EveryRecordingReplaysToItsTraceWithEveryKernelSet) {
    const std::vector<Recorded> all = testsupport::read_hash_list((FOLDER / "traces.txt").string());
    ASSERT_GE(all.size(), 2u) << "tests/recordings/traces.txt not found or short";
    std::set<std::string> listed;
    for (const Recorded& r : all) {
        SCOPED_TRACE(r.name);
        listed.insert(r.name);
        replay::Script script;
        std::string error;
        const std::string path = (FOLDER / r.name).string();
        // The levels a recording names in level lines of its own (and keeps
        // beside itself), as the replay tool reads them.
        std::vector<std::unique_ptr<rc::LoadedLevel>> named;
        ASSERT_TRUE(rc::load_script(path, script, error, false, {}, rc::level_resolver(path, r.more, named)))
            << error;
        EXPECT_TRUE(script.recording && script.ended) << "not a whole recording";
        // A recording made with --level names its map after the hash.
        rc::LoadedLevel level;
        if (!r.more.empty()) {
            ASSERT_TRUE(rc::load_level(r.more, level, error)) << error;
        }
        rc::LoadedLevel* start = !r.more.empty()              ? &level
                                 : !script.level_path.empty() ? script.levels.front()
                                                              : nullptr;
        for (rc::KernelSet set : {rc::KernelSet::AVX512, rc::KernelSet::AVX2, rc::KernelSet::PORTABLE}) {
            if (!rc::kernels_available(set)) continue;
            const std::string hash = hash_text(trace_of(script, set, start));
            EXPECT_EQ(hash, r.hash) << rc::kernel_set_name(set) << " kernels";
        }
    }
    for (const auto& entry : fs::directory_iterator(FOLDER)) {
        if (entry.path().extension() != ".script") continue;
        EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " has no hash";
    }
}

// The same recordings through the real program as a user runs it (with
// --level where one was made in a level), with each kernel set.
TEST(Recordings, TheReplayToolPlaysEveryRecordingToItsTrace) {
    const std::vector<Recorded> all = testsupport::read_hash_list((FOLDER / "traces.txt").string());
    ASSERT_GE(all.size(), 2u);
    const std::pair<const char*, rc::KernelSet> sets[] = {{"avx512", rc::KernelSet::AVX512},
                                                          {"avx2", rc::KernelSet::AVX2},
                                                          {"portable", rc::KernelSet::PORTABLE}};
    testsupport::TempDir dir;
    for (const Recorded& r : all) {
        for (const auto& [name, set] : sets) {
            if (!rc::kernels_available(set)) continue;
            SCOPED_TRACE(r.name + " with --kernels " + name);
            EXPECT_EQ(tool_trace_hash(r, {"--kernels", name}, dir), r.hash);
        }
    }
}

// The view's size is a picture setting: every recording replays to its
// trace (every number of the simulation, every draw call, every line) at
// other sizes too, of the same shape and of others, a width that is not a
// multiple of the kernels' blocks among them.
TEST(Recordings, TheReplayToolPlaysEveryRecordingToItsTraceAtEverySize) {
    const std::vector<Recorded> all = testsupport::read_hash_list((FOLDER / "traces.txt").string());
    ASSERT_GE(all.size(), 2u);
    testsupport::TempDir dir;
    for (const Recorded& r : all) {
        for (const char* size : {"1920x1080", "801x451", "160x90"}) {
            SCOPED_TRACE(r.name + " with --size " + size);
            EXPECT_EQ(tool_trace_hash(r, {"--size", size}, dir), r.hash);
        }
    }
}
