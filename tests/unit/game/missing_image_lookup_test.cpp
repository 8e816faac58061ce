// Where the fallback image comes from: the start folder's assets/missing.png,
// and only where that file does not exist, an installed game's data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/missing_image.hpp"
#include "robust/bad_png.hpp"
#include "support/run_process.hpp"

using namespace rc;

namespace {

namespace fs = std::filesystem;

// Writes one of the odd-image cases ("absent" writes nothing) to path.
void put(const testsupport::TempDir& dir, const std::string& path, const std::string& kind) {
    std::string bytes;
    if (!badpng::case_bytes(kind, bytes)) return;
    fs::create_directories(fs::path(dir.file(path)).parent_path());
    dir.write(path, bytes);
}

struct Lookup {
    const char* start;      // the start folder's assets/missing.png
    const char* installed;  // the data folder's missing.png
    bool give_data_dir;     // false: as the replay tool, start folder only
    int width;              // of the image loaded, or 0 when the start-up stops
    const char* err;
};

}  // namespace

TEST(MissingImage, TheStartFolderFirstThenTheDataFolderOnlyWhereNoFileIsThere) {
    // "1 x 1" is one pixel wide, "RGB" is 64 pixels wide, so the width tells
    // which of the two files was read.
    const Lookup cases[] = {
        {"RGB", "1 x 1", true, 64, ""},
        {"absent", "1 x 1", true, 1, ""},
        {"absent", "1 x 1", false, 0, "assets/missing.png: cannot open the file\n"},
        {"not a PNG", "1 x 1", true, 0, "assets/missing.png: not a readable image\n"},
        {"empty", "1 x 1", true, 0, "assets/missing.png: the file is empty\n"},
        {"absent", "not a PNG", true, 0, "assets/missing.png: not a readable image\n"},
        {"absent", "absent", true, 0, "assets/missing.png: cannot open the file\n"},
    };
    const auto cwd = fs::current_path();
    for (const Lookup& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.installed +
                     (c.give_data_dir ? "" : ", no data folder"));
        testsupport::TempDir dir;
        put(dir, "start/assets/missing.png", c.start);
        put(dir, "share/raycaster/missing.png", c.installed);
        fs::create_directories(dir.file("start"));
        fs::current_path(dir.file("start"));
        Image img{};
        testing::internal::CaptureStderr();
        bool ok = load_missing_image(img, c.give_data_dir ? dir.file("share/raycaster") : "");
        std::string err = testing::internal::GetCapturedStderr();
        fs::current_path(cwd);
        EXPECT_EQ(ok, c.width != 0);
        EXPECT_EQ(err, c.err);
        if (ok) {
            EXPECT_EQ(img.width, c.width);
            EXPECT_EQ(img.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
            UnloadImage(img);
        }
    }
}

TEST(MissingImage, TheDataFolderSitsBesideTheExecutablesFolder) {
    // This test program lives at the top of the build tree.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(installed_data_dir(), exe.parent_path().string() + "/../share/raycaster");
}
