// Where the fallback image comes from: the start folder's assets/missing.png,
// and only where that file does not exist, the first other place that has one
// (beside the program, an installed game's data folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
    const char* beside;     // bin/assets/missing.png, beside the program
    const char* installed;  // the data folder's missing.png
    bool give_others;       // false: as the replay tool, start folder only
    int width;              // of the image loaded, or 0 when the start-up stops
    const char* err;        // $ stands for the temporary folder
};

std::string with_folder(std::string text, const std::string& folder) {
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

}  // namespace

TEST(MissingImage, TheStartFolderFirstThenBesideTheProgramThenTheDataFolder) {
    // "1 x 1" is one pixel wide and "RGB" 64, so the width tells which of the
    // files was read.
    const Lookup cases[] = {
        {"RGB", "1 x 1", "1 x 1", true, 64, ""},
        {"absent", "RGB", "1 x 1", true, 64, ""},
        {"absent", "absent", "1 x 1", true, 1, ""},
        {"absent", "absent", "1 x 1", false, 0, "assets/missing.png: cannot open the file\n"},
        {"not a PNG", "1 x 1", "1 x 1", true, 0, "assets/missing.png: not a PNG image\n"},
        {"empty", "1 x 1", "1 x 1", true, 0, "assets/missing.png: the file is empty\n"},
        {"absent", "not a PNG", "1 x 1", true, 0, "$/bin/assets/missing.png: not a PNG image\n"},
        {"absent", "absent", "not a PNG", true, 0, "$/share/raycaster/missing.png: not a PNG image\n"},
        {"absent", "absent", "absent", true, 0,
         "assets/missing.png: not found; looked for $/start/assets/missing.png, $/bin/assets/missing.png and "
         "$/share/raycaster/missing.png\n"},
    };
    const auto cwd = fs::current_path();
    for (const Lookup& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.beside + " / " + c.installed +
                     (c.give_others ? "" : ", start folder only"));
        testsupport::TempDir dir;
        put(dir, "start/assets/missing.png", c.start);
        put(dir, "bin/assets/missing.png", c.beside);
        put(dir, "share/raycaster/missing.png", c.installed);
        fs::create_directories(dir.file("start"));
        fs::current_path(dir.file("start"));
        Image img{};
        std::vector<std::string> others;
        if (c.give_others)
            others = {dir.file("bin/assets/missing.png"), dir.file("share/raycaster/missing.png")};
        testing::internal::CaptureStderr();
        bool ok = load_missing_image(img, others);
        std::string err = testing::internal::GetCapturedStderr();
        fs::current_path(cwd);
        EXPECT_EQ(ok, c.width != 0);
        EXPECT_EQ(err, with_folder(c.err, fs::canonical(dir.file("")).string()));
        if (ok) {
            EXPECT_EQ(img.width, c.width);
            EXPECT_EQ(img.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
            UnloadImage(img);
        }
    }
}

TEST(MissingImage, TheOtherPlacesAreBesideTheProgramAndItsDataFolder) {
    // This test program lives at the top of the build tree.
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::vector<std::string> expected{(dir / "assets/missing.png").string(),
                                            (dir.parent_path() / "share/raycaster/missing.png").string()};
    EXPECT_EQ(fallback_image_paths(), expected);

    // Under any prefix, and in Debian's games layout.
    const std::pair<const char*, std::vector<std::string>> layouts[] = {
        {"/usr/games", {"/usr/games/assets/missing.png", "/usr/share/games/raycaster/missing.png"}},
        {"/usr/bin", {"/usr/bin/assets/missing.png", "/usr/share/raycaster/missing.png"}},
        {"/home/a/.local/bin",
         {"/home/a/.local/bin/assets/missing.png", "/home/a/.local/share/raycaster/missing.png"}},
        {"/opt/games/x", {"/opt/games/x/assets/missing.png", "/opt/games/share/raycaster/missing.png"}},
    };
    for (const auto& [dir, paths] : layouts) EXPECT_EQ(fallback_image_paths(dir), paths) << dir;
}
