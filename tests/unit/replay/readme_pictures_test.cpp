// The README's pictures are the programs' own: docs/make_pictures.sh draws
// each one with the real replay tool, and every pixel must be the committed
// picture's. A picture the README shows and the script does not draw fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "support/run_process.hpp"

namespace {

namespace fs = std::filesystem;

// Takes the docs/ picture links out of the README, has the drawing script make the same pictures
// in a temporary folder, and compares each pair. The comparison is of decoded RGBA pixels, so two
// files that differ only in how they are compressed count as equal. A picture that cannot be
// loaded has an empty rgba, and the test checks for that before it compares.
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

Pixels pixels(const std::string& path) {
    Pixels p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

}  // namespace

TEST(ReadmePictures, AreWhatTheProgramsDrawNow) {
    const std::string root = RAYCASTER_SOURCE_DIR;
    const std::string readme = testsupport::read_file(root + "/README.md");
    std::vector<std::string> shown;
    // Every ![...](docs/NAME.png).
    for (size_t at = readme.find("](docs/"); at != std::string::npos; at = readme.find("](docs/", at + 1)) {
        // From "](docs/a.png)" this cuts "docs/a.png": two characters are skipped at the front,
        // and the closing bracket is left out.
        const size_t end = readme.find(')', at);
        const std::string path = readme.substr(at + 2, end - at - 2);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) shown.push_back(path);
    }
    ASSERT_GE(shown.size(), 3u) << "the README shows fewer pictures than it did";

    testsupport::TempDir out;
    const std::string build = fs::path(RAYCASTER_REPLAY).parent_path().string();
    const testsupport::ProcessResult r = testsupport::run_process(
        {"/bin/bash", root + "/docs/make_pictures.sh", build, out.path()}, root);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : shown) {
        SCOPED_TRACE(name);
        const Pixels committed = pixels(root + "/" + name);
        // The script's output folder is flat, so docs/a.png is looked for there as a.png.
        const Pixels drawn = pixels(out.file(fs::path(name).filename().string()));
        ASSERT_FALSE(drawn.rgba.empty()) << "docs/make_pictures.sh does not draw it";
        ASSERT_FALSE(committed.rgba.empty());
        EXPECT_EQ(committed.w, drawn.w);
        EXPECT_EQ(committed.h, drawn.h);
        EXPECT_TRUE(committed.rgba == drawn.rgba)
            << "the committed picture is not what the programs draw now: run docs/make_pictures.sh, look at it, "
               "and commit it";
    }
}
