// Edit and see: a saved map is read again and put in place while the game
// runs, the player kept where its cell is still open; a broken save keeps the
// running level and says why in one line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/game.hpp"
#include "support/run_process.hpp"
#include "window/level_watcher.hpp"

using namespace rc;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    TempDir dir;
    std::string map;
    std::string original;
    LoadedLevel level;
    std::unique_ptr<Game> game;

    Fixture() {
        dir.add_assets();
        const fs::path from = fs::path(RAYCASTER_SOURCE_DIR) / "levels";
        fs::copy_file(from / "small.tmx", fs::path(dir.path()) / "small.tmx");
        fs::copy_file(from / "textures.tsx", fs::path(dir.path()) / "textures.tsx");
        fs::copy(from / "textures", fs::path(dir.path()) / "textures", fs::copy_options::recursive);
        map = dir.file("small.tmx");
        original = testsupport::read_file(map);
        std::string error;
        EXPECT_TRUE(load_level(map, level, error)) << error;
        const fs::path here = fs::current_path();
        fs::current_path(dir.path());  // the fallback image
        StartOptions options{false, KernelSet::AVX512};
        options.level = &level;
        testing::internal::CaptureStdout();
        game = start_game(options);
        testing::internal::GetCapturedStdout();
        fs::current_path(here);
    }
    ~Fixture() {
        testing::internal::CaptureStdout();
        stop_game(*game);
        testing::internal::GetCapturedStdout();
    }
    // Saves the map with a replacement, a second later than before as the file system sees it.
    void save(const std::string& from, const std::string& to) {
        std::string text = original;
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), to);
        write(text);
    }
    // Saves the map with cell (x, y) of its CSV data (one row a line) set to v.
    void save_cell(int x, int y, int v) {
        std::string text = original;
        size_t at = text.find("<data encoding=\"csv\">\n") + 23;
        for (int row = 0; row < y; ++row) at = text.find('\n', at) + 1;
        for (int col = 0; col < x; ++col) at = text.find(',', at) + 1;
        text.replace(at, text.find_first_of(",\n", at) - at, std::to_string(v));
        write(text);
    }
    void write(const std::string& text) {
        dir.write("small.tmx", text);
        fs::last_write_time(map, fs::last_write_time(map) + std::chrono::seconds(++saves));
    }
    int saves = 0;
};

}  // namespace

TEST(LevelWatcher, ASavedMapIsPutInPlaceKeepingThePlayerWhereItsCellIsOpen) {
    Fixture f;
    Game& g = *f.game;
    LevelWatcher watcher(&f.level);
    auto t = LevelWatcher::Clock::now();
    g.player.pos = {3.5, 7.5};
    g.player.dir = 1.0f;
    g.player.gun = Weapon::PISTOL;
    EXPECT_FALSE(watcher.poll(g, t));  // nothing changed
    ASSERT_EQ(g.world.at(1, 1), 0);

    // A wall added at (1, 1): within the interval nothing is looked at, after it the level is read.
    f.save_cell(1, 1, 2);
    EXPECT_FALSE(watcher.poll(g, t + LevelWatcher::INTERVAL / 2));
    t += LevelWatcher::INTERVAL * 2;
    EXPECT_TRUE(watcher.poll(g, t));
    EXPECT_EQ(g.world.at(1, 1), 2);
    EXPECT_EQ(g.player.pos.x, 3.5);
    EXPECT_EQ(g.player.dir, 1.0f);
    EXPECT_EQ(g.player.gun, Weapon::PISTOL);
    EXPECT_NE(g.level, &f.level);

    // A broken save keeps the running level and says why, once.
    f.save("<layer", "<layer width=\"x\"");
    testing::internal::CaptureStderr();
    t += LevelWatcher::INTERVAL * 2;
    EXPECT_FALSE(watcher.poll(g, t));
    t += LevelWatcher::INTERVAL * 2;
    EXPECT_FALSE(watcher.poll(g, t));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(f.map + ":", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(g.world.at(1, 1), 2);

    // The player's cell walled up: the level's start.
    f.save_cell(3, 7, 3);
    t += LevelWatcher::INTERVAL * 2;
    const bool reloaded = watcher.poll(g, t);
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(g.player.pos.x, 2.5);  // the map's start
    EXPECT_EQ(g.player.pos.y, 7.5);
    EXPECT_EQ(g.player.gun, Weapon::NONE);
}
