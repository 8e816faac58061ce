// Golden frames: each script in tests/golden is replayed through the game's
// own frame loop, and the frame it uploads must hash to the value recorded in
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

#include "replay/replay.hpp"
#include "script/script.hpp"

namespace {

namespace fs = std::filesystem;

struct Golden {
    std::string name;
    std::string hash;
};

std::vector<Golden> goldens() {
    std::vector<Golden> out;
    std::ifstream in("tests/golden/frames.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Golden g;
        words >> g.name >> g.hash;
        out.push_back(g);
    }
    return out;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// 64-bit FNV-1a over the RGBA bytes, row 0 first.
std::string hash_pixels(const unsigned char* px, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ px[i]) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Replays the script and hashes its first frame; "" when there is none.
std::string frame_hash(const Golden& g, const fs::path& dir, bool avx2) {
    replay::Script script;
    std::string error;
    const fs::path path = fs::path("tests/golden") / (g.name + ".replay");
    if (!replay::parse_script(read_file(path), path.string(), script, error)) {
        ADD_FAILURE() << error;
        return "";
    }
    fs::remove_all(dir);
    replay::Options options;
    options.frames_dir = dir.string();
    options.avx2 = avx2;
    fs::create_directories(dir);
    EXPECT_EQ(replay::run_replay(script, options), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "frame-000001.png").string().c_str(), &w, &h, &n, 4);
    if (!px) return "";
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 450);
    std::string hash = hash_pixels(px, size_t(w) * h * 4);
    stbi_image_free(px);
    return hash;
}

class RenderGolden : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(RenderGolden, ReplayFramesMatchTheRecordedPictures) {
    const std::vector<Golden> all = goldens();
    ASSERT_GE(all.size(), 6u) << "tests/golden/frames.txt not found or short";
    for (const Golden& g : all) {
        // Each kernel's run has its own directory: ctest may run both at once.
        const fs::path dir = fs::path(::testing::TempDir()) /
                             ("render_golden_" + g.name + (GetParam() ? "_avx2" : "_portable"));
        const std::string hash = frame_hash(g, dir, GetParam());
        if (hash == g.hash) {
            fs::remove_all(dir);
            continue;
        }
        ADD_FAILURE() << g.name << ": frame hashes to " << hash << ", recorded " << g.hash
                      << "; the frame is " << (dir / "frame-000001.png").string();
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RenderGolden, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Avx2" : "Portable"; });
