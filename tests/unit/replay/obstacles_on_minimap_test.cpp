// The collision step's red boxes on a fitted minimap (a level's, or the
// built-in map's when asked for), as the replay tool draws them: a wall's box
// covers that wall's cell where the minimap draws it (worked out here from the
// map's size and the window's, not read from the game), whether the map is
// fitted whole into the window or follows the player, and no red pixel of the
// window picture falls off the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "support/json.hpp"
#include "support/run_process.hpp"

using testsupport::Json;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int WINDOW_W = 1600;
constexpr int WINDOW_H = 900;

struct Cell {
    int64_t x, y;
    bool operator==(const Cell&) const = default;
};

// Where the minimap draws cell (0, 0) and how large a cell is.
struct Placement {
    int64_t scale, x, y;
};

struct Map {
    int64_t w, h;
    std::function<bool(Cell)> wall;
};

// A level too large to read whole: 250 x 150 cells at the smallest readable
// 8 pixels a cell is 2000 x 1200 pixels, more than the window, so its
// minimap follows the player. Its border is walls, and a wall of 21 cells
// stands across the player's way east at x = 120.
constexpr int64_t BIG_W = 250, BIG_H = 150;
bool big_wall(Cell c) {
    return c.x == 0 || c.y == 0 || c.x == BIG_W - 1 || c.y == BIG_H - 1 ||
           (c.x == 120 && c.y >= 60 && c.y <= 80);
}

std::string big_level_tmx() {
    std::string csv;
    for (int64_t y = 0; y < BIG_H; ++y) {
        for (int64_t x = 0; x < BIG_W; ++x) {
            csv += big_wall({x, y}) ? "1" : "0";
            if (x + 1 < BIG_W || y + 1 < BIG_H) csv += ',';
        }
        csv += '\n';
    }
    const std::string w = std::to_string(BIG_W), h = std::to_string(BIG_H);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           w + "\" height=\"" + h +
           "\" tilewidth=\"64\" tileheight=\"64\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" source=\"textures.tsx\"/>\n"
           " <layer id=\"1\" name=\"walls\" width=\"" +
           w + "\" height=\"" + h + "\">\n  <data encoding=\"csv\">\n" + csv +
           "</data>\n </layer>\n"
           " <objectgroup id=\"2\" name=\"things\">\n"
           "  <object id=\"1\" type=\"player\" x=\"7648\" y=\"4512\"><point/></object>\n"
           " </objectgroup>\n</map>\n";
}

// The minimap's placement for a map of w x h cells with the player at
// (px, py): whole cells of the largest size that fits the window (at least 8
// pixels); an axis that fits is centred, one that does not keeps the player
// at the window's middle, but no edge of the map comes inside the window.
Placement placement(int64_t w, int64_t h, double px, double py) {
    const int64_t scale = std::max<int64_t>(8, std::min(WINDOW_W / w, WINDOW_H / h));
    auto axis = [&](int64_t cells, double at, int64_t window) -> int64_t {
        const int64_t extent = cells * scale;
        if (extent <= window) return (window - extent) / 2;
        const double middle = static_cast<double>(window) / 2.0 - at * static_cast<double>(scale);
        return static_cast<int64_t>(std::clamp(middle, static_cast<double>(window - extent), 0.0));
    };
    return {scale, axis(w, px, WINDOW_W), axis(h, py, WINDOW_H)};
}

bool is_red_rect(const Json& d) {
    return d[0].str == "rect" && d[5].num == 255 && d[6].num == 0 && d[7].num == 0 && d[8].num == 255;
}

bool is_cell_rect(const Json& d) {
    return d[0].str == "rect" && d[5].num == 200 && d[6].num == 200 && d[7].num == 200 && d[8].num == 100;
}

bool has_rect(const Json& draws, const Json& red, bool (*kind)(const Json&)) {
    for (const Json& d : draws.arr)
        if (kind(d) && d[1].num == red[1].num && d[2].num == red[2].num && d[3].num == red[3].num &&
            d[4].num == red[4].num)
            return true;
    return false;
}

}  // namespace

TEST(ObstaclesOnTheMinimap, EachWallsBoxCoversItsCellOnTheLevelsMinimap) {
    struct Case {
        const char* name;
        std::string map;   // the path given to --level, in the test's folder; "": none
        std::string head;  // the script's first lines
        Map cells;
        double start_x, start_y, dir;  // where the walk starts, and its way (west or east)
        std::vector<Cell> against;     // the walls beside the player at the wall
        double wall_face;              // the wall's face along x
    };
    // levels/small.tmx: 12 x 10 cells; 1600 / 12 = 133 and 900 / 10 = 90
    // pixels a cell fit, so 90: 1080 pixels wide, from x = (1600 - 1080) / 2.
    const Map small{12, 10, [](Cell c) {
                        return c.x == 0 || c.y == 0 || c.x == 11 || c.y == 9 ||
                               (c.y == 4 && (c.x == 5 || c.x == 6));
                    }};
    ASSERT_EQ(placement(12, 10, 0, 0).scale, 90);
    ASSERT_EQ(placement(12, 10, 0, 0).x, 260);
    const Case cases[] = {
        {"the small example level, fitted: west into its border",
         "small.tmx",
         "",
         small,
         1.5,
         7.5,
         3.1415927,
         {{0, 6}, {0, 7}, {0, 8}},
         1.0},
        {"a level of the test's own, following the player: east into a wall",
         "big.tmx",
         "",
         Map{BIG_W, BIG_H, big_wall},
         119.5,
         70.5,
         0,
         {{120, 69}, {120, 70}, {120, 71}},
         120.0},
        {"the built-in level with its minimap fitted: west into the diagonal",
         "",
         "minimap fit\n",
         Map{30, 30, [](Cell c) { return c.y == 0 || c.x == c.y || (c.x == 1 && c.y == 5); }},
         5.5,
         4.5,
         3.1415927,
         {{4, 4}, {5, 5}},
         5.0},
    };
    TempDir dir;
    dir.add_assets();
    const fs::path levels = fs::path(RAYCASTER_SOURCE_DIR) / "levels";
    fs::copy_file(levels / "small.tmx", dir.file("small.tmx"));
    fs::copy_file(levels / "textures.tsx", dir.file("textures.tsx"));
    fs::copy(levels / "textures", dir.file("textures"), fs::copy_options::recursive);
    dir.write("big.tmx", big_level_tmx());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double plane_y = c.dir == 0 ? -0.66 : 0.66;
        std::string script = c.head + "pose " + std::to_string(c.start_x) + " " + std::to_string(c.start_y) +
                             " " + std::to_string(c.dir) + " 0 " + std::to_string(plane_y) +
                             "\nframe 0.016666668 RIGHT_ALT W\n";
        for (int i = 0; i < 59; ++i) script += "frame 0.016666668 W\n";
        dir.write("walk.script", script);
        std::vector<std::string> args{RAYCASTER_REPLAY, "--trace", "walk.jsonl", "walk.script"};
        if (!c.map.empty()) args.insert(args.begin() + 1, {"--level", c.map});
        const auto r = testsupport::run_process(args, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = testsupport::split_lines(testsupport::read_file(dir.file("walk.jsonl")));
        ASSERT_EQ(lines.size(), 60u);
        // A frame's minimap is drawn from where the player stood as it began.
        double from_x = c.start_x, from_y = c.start_y;
        for (size_t k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k + 1));
            const Json frame = testsupport::parse_json(lines[k]);
            const Placement p = placement(c.cells.w, c.cells.h, from_x, from_y);
            std::vector<Cell> boxed;
            for (const Json& d : frame["draws"].arr) {
                if (!is_red_rect(d)) continue;
                const int64_t x = static_cast<int64_t>(d[1].num) - p.x,
                              y = static_cast<int64_t>(d[2].num) - p.y;
                const bool on_grid = x % p.scale == 0 && y % p.scale == 0;
                const Cell cell{on_grid ? x / p.scale : -1, on_grid ? y / p.scale : -1};
                if (d[3].num == p.scale && d[4].num == p.scale && on_grid && c.cells.wall(cell)) {
                    // The first frame switches the minimap on; the next draw it.
                    if (k > 0) {
                        EXPECT_TRUE(has_rect(frame["draws"], d, is_cell_rect)) << "its cell drawn there too";
                    }
                    boxed.push_back(cell);
                } else {
                    // An entity's box (a cell's size for the example's
                    // sprites): on the map, not beside it.
                    EXPECT_GE(x, 0);
                    EXPECT_GE(y, 0);
                    EXPECT_LE(x + static_cast<int64_t>(d[3].num), c.cells.w * p.scale);
                    EXPECT_LE(y + static_cast<int64_t>(d[4].num), c.cells.h * p.scale);
                }
            }
            for (const Cell& want : c.against)
                EXPECT_NE(std::find(boxed.begin(), boxed.end(), want), boxed.end())
                    << "no box on the wall cell " << want.x << "," << want.y;
            from_x = frame["player"]["pos"][0].num;
            from_y = frame["player"]["pos"][1].num;
        }
        // The walk ends at the wall, not through it.
        EXPECT_NE(from_x, c.start_x) << "the player walked";
        EXPECT_LT(std::abs(from_x - c.wall_face), 0.5) << from_x;
        EXPECT_EQ(c.start_x < c.wall_face, from_x < c.wall_face) << from_x;
    }
}

// The window as the player sees it after the walk west in the small level:
// the red of the boxes is there, and all of it on the map's 1080 x 900
// pixels from x = 260; none beside it, where the boxes of a 50-pixel grid
// would fall.
TEST(ObstaclesOnTheMinimap, TheWindowShowsTheRedBoxesOnTheMapOnly) {
    TempDir dir;
    dir.add_assets();
    const fs::path levels = fs::path(RAYCASTER_SOURCE_DIR) / "levels";
    std::string script = "pose 1.5 7.5 3.1415927 0 0.66\nframe 0.016666668 RIGHT_ALT W\n";
    for (int i = 0; i < 29; ++i) script += "frame 0.016666668 W\n";
    dir.write("walk.script", script);
    const auto r = testsupport::run_process(
        {RAYCASTER_REPLAY, "--level", (levels / "small.tmx").string(), "--window", "shown", "walk.script"},
        dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(dir.file("shown/frame-000030.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, WINDOW_W);
    ASSERT_EQ(h, WINDOW_H);
    size_t on_map = 0, off_map = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (size_t(y) * w + x) * 4;
            // Red, bare or under a wall's translucent grey.
            if (p[0] > 200 && p[1] < 100 && p[2] < 100) ++(x >= 260 && x < 260 + 1080 ? on_map : off_map);
        }
    stbi_image_free(px);
    EXPECT_GE(on_map, 3u * 90 * 90) << "the three walls beside the player, boxed";
    EXPECT_EQ(off_map, 0u);
}
