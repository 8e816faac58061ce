// Golden frames: each script in tests/golden is replayed by the real replay
// tool with each kernel set, and the frame it uploads must hash to the value recorded in
// tests/golden/frames.txt, and at other sizes (--size) to those in
// tests/golden/sizes.txt. Every recorded frame is a picture that was looked
// at. On a mismatch the frame is left in the test's temporary directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
// asked for, and --size SIZE unless it is the 800x450 default), and hashes
// its first frame; "" when there is none.
std::string frame_hash(const Golden& g, const fs::path& dir, rc::KernelSet set,
                       const std::string& size = "") {
    fs::remove_all(dir);
    const std::string script = (fs::path("tests/golden") / (g.name + ".replay")).string();
    std::vector<std::string> args{RAYCASTER_REPLAY, "--kernels", kernels_option(set), "--frames",
                                  dir.string()};
    if (!size.empty()) args.insert(args.end(), {"--size", size});
    args.push_back(script);
    const testsupport::ProcessResult r = testsupport::run_process(args, RAYCASTER_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "frame-000001.png").string().c_str(), &w, &h, &n, 4);
    if (!px) return "";
    const std::string want = size.empty() ? "800x450" : size;
    EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), want);
    std::string hash = hash_pixels(px, size_t(w) * h * 4);
    stbi_image_free(px);
    return hash;
}

class RenderGolden : public ::testing::TestWithParam<rc::KernelSet> {};

}  // namespace

// Every golden of a list (with the size each names, if any) with the
// test's kernel set.
void check_goldens(const std::vector<Golden>& all, rc::KernelSet set) {
    for (const Golden& g : all) {
        // Each kernel's run has its own directory: ctest may run both at once,
        // and another build tree's suite may run beside this one.
        const fs::path dir = fs::path(::testing::TempDir()) /
                             ("render_golden_" + g.name + g.more + "_" + rc::kernel_set_name(set) + "_" +
                              std::to_string(::getpid()));
        const std::string hash = frame_hash(g, dir, set, g.more);
        if (hash == g.hash) {
            fs::remove_all(dir);
            continue;
        }
        ADD_FAILURE() << g.name << " " << g.more << ": frame hashes to " << hash << ", recorded " << g.hash
                      << "; the frame is " << (dir / "frame-000001.png").string();
    }
}

TEST_P(RenderGolden, ReplayFramesMatchTheRecordedPictures) {
    if (!rc::kernels_available(GetParam()))
        GTEST_SKIP() << "no " << rc::kernel_set_name(GetParam()) << " here";
    const std::vector<Golden> all = goldens();
    ASSERT_GE(all.size(), 6u) << "tests/golden/frames.txt not found or short";
    check_goldens(all, GetParam());
}

// The same scripts at other sizes: of the 800 x 450 shape, of others, and
// with widths that are not a multiple of any kernel's block.
TEST_P(RenderGolden, ReplayFramesAtOtherSizesMatchTheRecordedPictures) {
    if (!rc::kernels_available(GetParam()))
        GTEST_SKIP() << "no " << rc::kernel_set_name(GetParam()) << " here";
    const std::vector<Golden> all = testsupport::read_hash_list("tests/golden/sizes.txt");
    ASSERT_GE(all.size(), 24u) << "tests/golden/sizes.txt not found or short";
    for (const Golden& g : all) ASSERT_FALSE(g.more.empty()) << g.name << " names no size";
    check_goldens(all, GetParam());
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

namespace {

// The first frame of a golden script drawn by the real replay tool at a size.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool salmon(int x, int y) const {  // the flat colour of wall value 2, never fogged
        const unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
        return p[0] == 255 && p[1] == 100 && p[2] == 100 && p[3] == 255;
    }
};

Picture picture_at(const std::string& name, const std::string& size, const fs::path& dir) {
    fs::remove_all(dir);
    const std::string script = (fs::path("tests/golden") / (name + ".replay")).string();
    const testsupport::ProcessResult r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--size", size, "--frames", dir.string(), script}, RAYCASTER_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.err;
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load((dir / "frame-000001.png").string().c_str(), &p.w, &p.h, &n, 4);
    if (px) p.rgba.assign(px, px + size_t(p.w) * p.h * 4);
    stbi_image_free(px);
    fs::remove_all(dir);
    return p;
}

}  // namespace

// At twice the size the picture is the 800 x 450 one sampled finer: column
// 2x casts column x's ray, and the salmon wall's first and last rows there
// are within a row of twice its rows at 800 x 450 (row r covers rows 2r and
// 2r + 1).
TEST(RenderSizes, TwiceTheSizeIsThePictureSampledFiner) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("render_sizes_" + std::to_string(::getpid()));
    const Picture lo = picture_at("textured_walls", "800x450", dir);
    const Picture hi = picture_at("textured_walls", "1600x900", dir);
    ASSERT_EQ(lo.w, 800);
    ASSERT_EQ(hi.w, 1600);
    ASSERT_EQ(hi.h, 900);
    int columns = 0;
    for (int x = 0; x < lo.w; ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < lo.h; ++y)
            if (lo.salmon(x, y)) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top < 0) continue;
        ++columns;
        int hi_top = -1, hi_bottom = -1;
        for (int y = 0; y < hi.h; ++y)
            if (hi.salmon(2 * x, y)) {
                if (hi_top < 0) hi_top = y;
                hi_bottom = y;
            }
        ASSERT_GE(hi_top, 0) << "column " << x;
        EXPECT_LE(std::abs(hi_top - 2 * top), 1) << "column " << x;
        EXPECT_LE(std::abs(hi_bottom - (2 * bottom + 1)), 1) << "column " << x;
    }
    EXPECT_GT(columns, 50) << "the salmon wall is in view";
}
