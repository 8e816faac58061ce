// Golden frames: each script in tests/golden is replayed by the real replay
// tool with each kernel set, and the frame it uploads must hash to the value recorded in
// tests/golden/frames.txt. Every recorded frame is a picture that was looked
// at. On a mismatch the frame is left in the test's temporary directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "rendering/kernels.hpp"
#include "support/hash_list.hpp"
#include "support/run_process.hpp"

namespace {

namespace fs = std::filesystem;

using Golden = testsupport::Hashed;

std::vector<Golden> goldens() { return testsupport::read_hash_list("tests/golden/frames.txt"); }

// Over the RGBA bytes, row 0 first.
std::string hash_pixels(const unsigned char* px, size_t n) { return testsupport::fnv1a_hex(px, n); }

const char* kernels_option(rc::KernelSet set) {
    switch (set) {
        case rc::KernelSet::PORTABLE: return "portable";
        case rc::KernelSet::AVX2: return "avx2";
        case rc::KernelSet::AVX512: return "avx512";
    }
    return "";
}

// Replays the script with the real replay tool, as the file's header says
// (`raycaster-replay --frames DIR NAME.replay`, here with the kernel set
// asked for), and hashes its first frame; "" when there is none.
std::string frame_hash(const Golden& g, const fs::path& dir, rc::KernelSet set) {
    fs::remove_all(dir);
    const std::string script = (fs::path("tests/golden") / (g.name + ".replay")).string();
    const testsupport::ProcessResult r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--kernels", kernels_option(set), "--frames", dir.string(), script},
        RAYCASTER_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "frame-000001.png").string().c_str(), &w, &h, &n, 4);
    if (!px) return "";
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 450);
    std::string hash = hash_pixels(px, size_t(w) * h * 4);
    stbi_image_free(px);
    return hash;
}

class RenderGolden : public ::testing::TestWithParam<rc::KernelSet> {};

}  // namespace

TEST_P(RenderGolden, ReplayFramesMatchTheRecordedPictures) {
    if (!rc::kernels_available(GetParam()))
        GTEST_SKIP() << "no " << rc::kernel_set_name(GetParam()) << " here";
    const std::vector<Golden> all = goldens();
    ASSERT_GE(all.size(), 6u) << "tests/golden/frames.txt not found or short";
    for (const Golden& g : all) {
        // Each kernel's run has its own directory: ctest may run both at once.
        const fs::path dir = fs::path(::testing::TempDir()) /
                             ("render_golden_" + g.name + "_" + rc::kernel_set_name(GetParam()));
        const std::string hash = frame_hash(g, dir, GetParam());
        if (hash == g.hash) {
            fs::remove_all(dir);
            continue;
        }
        ADD_FAILURE() << g.name << ": frame hashes to " << hash << ", recorded " << g.hash
                      << "; the frame is " << (dir / "frame-000001.png").string();
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RenderGolden,
                         ::testing::Values(rc::KernelSet::AVX2, rc::KernelSet::PORTABLE,
                                           rc::KernelSet::AVX512),
                         [](const auto& info) {
                             switch (info.param) {
                                 case rc::KernelSet::PORTABLE: return "Portable";
                                 case rc::KernelSet::AVX2: return "Avx2";
                                 case rc::KernelSet::AVX512: return "Avx512";
                             }
                             return "";
                         });
