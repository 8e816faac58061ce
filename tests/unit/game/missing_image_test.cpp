// Damaged and odd "assets/missing.png" files with the headless replay: each is
// either converted and drawn like the 8-bit RGBA file of the same pixels, or
// stops the start-up with one line naming the file and the fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <stb/stb_image.h>

#include "model/lines.hpp"
#include "robust/bad_png.hpp"
#include "support/run_process.hpp"

using testsupport::read_file;
using testsupport::run_process;
using testsupport::split_lines;
using testsupport::TempDir;

namespace {

// A decoration straight ahead, the start view, then a pose looking along the
// map with floors off and on: floor, walls, sprites and fog all read the image.
const char* const SCRIPT =
    "spawn 0 2 6 1 1 2 1 1\n"
    "frame 0.016666668\n"
    "pose 10.5 20.5 0.7 0.4250 -0.5049\n"
    "spawn 1 12.5 22 1 1 3 0.5 1\n"
    "frame 0.016666668 W\n"
    "floors off\n"
    "frame 0.016666668 W D\n";
constexpr int FRAMES = 3;

void put_fallback(const TempDir& dir, const std::string& bytes) {
    std::filesystem::create_directories(dir.file("assets"));
    dir.write("assets/missing.png", bytes);
}

// Run by a copy of the tool with no fallback image beside it or installed,
// so that the start folder's file is the one read.
testsupport::ProcessResult replay(const TempDir& dir) {
    dir.write("run.script", SCRIPT);
    return run_process({dir.add_lone_replay_tool(), "--frames", "frames", "run.script"}, dir.path());
}

// A frame dump's RGBA pixels, or nothing where it does not decode.
std::string frame_pixels(const std::string& path) {
    const std::string bytes = read_file(path);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return {};
    std::string out(reinterpret_cast<const char*>(px), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return out;
}

std::string frame_name(int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "frames/frame-%06d.png", i);
    return buf;
}

}  // namespace

TEST(RobustBadAssets, OurPngWriterChecksumsAreTheStandardOnes) {
    const std::string digits = "123456789", wiki = "Wikipedia";
    EXPECT_EQ(badpng::crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    EXPECT_EQ(badpng::adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
}

TEST(RobustBadAssets, EveryLoadingCaseDecodesToItsRgbaEquivalent) {
    // Guards the table itself: a writer bug must not turn "converted and runs"
    // into a vacuous pass or a fault into the wrong one.
    for (const badpng::Case& c : badpng::cases()) {
        SCOPED_TRACE(c.name);
        std::string bytes, equivalent;
        if (!badpng::case_bytes(c.name, bytes)) {
            EXPECT_TRUE(std::string(c.name) == "absent" || badpng::case_is_special(c.name)) << c.name;
            continue;
        }
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &n, 4);
        // Only the sizes are wrong in the odd-sized cases: they decode.
        bool decodes = c.loads || std::string(c.fault).rfind("width and height", 0) == 0;
        if (!decodes) {
            EXPECT_EQ(px, nullptr);
            continue;
        }
        ASSERT_NE(px, nullptr) << stbi_failure_reason();
        if (badpng::equivalent_rgba_bytes(c.name, equivalent)) {
            int ew = 0, eh = 0, en = 0;
            unsigned char* epx = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(equivalent.data()),
                                                       static_cast<int>(equivalent.size()), &ew, &eh, &en, 4);
            ASSERT_NE(epx, nullptr);
            EXPECT_EQ(en, 4);
            ASSERT_EQ(w, ew);
            ASSERT_EQ(h, eh);
            EXPECT_EQ(0, std::memcmp(px, epx, static_cast<size_t>(w) * h * 4));
            stbi_image_free(epx);
        }
        stbi_image_free(px);
    }
}

TEST(RobustBadAssets, EachFileRunsOrStopsWithOneLineNamingFileAndFault) {
    const std::string load_line = rc::LINE_LOAD_IMAGES;
    for (const badpng::Case& c : badpng::cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(dir.file("assets"));
        std::string bytes;
        if (badpng::case_is_special(c.name)) {
            ASSERT_TRUE(badpng::make_special_case(c.name, dir.file("assets/missing.png")));
        }
        if (badpng::case_bytes(c.name, bytes)) put_fallback(dir, bytes);
        auto r = replay(dir);
        if (c.loads) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            auto lines = split_lines(r.out);
            ASSERT_EQ(lines.size(), 5u) << r.out;
            EXPECT_EQ(lines[0], load_line);
            EXPECT_EQ(lines[4], rc::LINE_FREE);
            EXPECT_TRUE(std::filesystem::exists(dir.file(frame_name(FRAMES))));
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");  // stopped before the start-up lines and before any frame
            // With no file there, the tool names every place it looked.
            EXPECT_EQ(r.err, std::string(c.name) == "absent"
                                 ? "assets/missing.png: not found; looked for " +
                                       dir.file("assets/missing.png") + ", " +
                                       dir.file("bin/assets/missing.png") + " and " +
                                       dir.file("share/raycaster/missing.png") + "\n"
                                 : std::string("assets/missing.png: ") + c.fault + "\n");
            EXPECT_FALSE(std::filesystem::exists(dir.file(frame_name(1))));
        }
    }
}

TEST(RobustBadAssets, ConvertedFilesDrawExactlyLikeTheirRgbaEquivalent) {
    for (const badpng::Case& c : badpng::cases()) {
        std::string odd, equivalent;
        if (!badpng::equivalent_rgba_bytes(c.name, equivalent)) continue;
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(badpng::case_bytes(c.name, odd));
        TempDir a, b;
        put_fallback(a, odd);
        put_fallback(b, equivalent);
        ASSERT_EQ(replay(a).status, 0);
        ASSERT_EQ(replay(b).status, 0);
        // The pictures, not the files' bytes: the deflate of a frame may
        // choose other matches of the same length from run to run.
        for (int i = 1; i <= FRAMES; ++i) {
            std::string pa = frame_pixels(a.file(frame_name(i))), pb = frame_pixels(b.file(frame_name(i)));
            ASSERT_FALSE(pa.empty());
            EXPECT_TRUE(pa == pb) << "frame " << i << " differs";
        }
    }
}
