// Levels of a large size: a frame of a 1024 x 1024 level with 1,000 entities
// (against the built-in level's frame), and the load of a 4096 x 4096 level
// from its map file, with the memory it keeps beyond the built-in level's.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench.hpp"
#include "headless/headless.hpp"
#include "level/level_file.hpp"
#include "simulation/occupancy.hpp"

namespace bench {

namespace {

namespace fs = std::filesystem;
using namespace rc;

constexpr int ROOM = 16;  // rooms of 16 x 16 cells, a door in each wall

// A map of rooms, in a scratch folder beside a tileset of nine copies of the
// fallback image, so that the textures are the built-in level's and the
// figure is that of the size and the entities alone:
// walls on every 16th row and column with a two-cell door in the middle of
// each, n entities spread over it (a tenth pickups, a tenth followers,
// one in a hundred in the player's room), the player in the middle of a
// room, looking east.
struct BigLevel {
    fs::path dir;
    std::string map;

    BigLevel(int side, int entities) {
        char name[] = "/tmp/raycaster-bench-level-XXXXXX";
        if (!mkdtemp(name)) std::exit(1);
        dir = name;
        fs::copy_file(fs::path(RAYCASTER_SOURCE_DIR) / "assets" / "missing.png", dir / "missing.png");
        std::FILE* f = std::fopen((dir / "textures.tsx").c_str(), "wb");
        if (!f) std::exit(1);
        std::fputs("<tileset name=\"t\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"9\" columns=\"0\">\n",
                   f);
        for (int i = 0; i < 9; ++i)
            std::fprintf(
                f, " <tile id=\"%d\"><image width=\"64\" height=\"64\" source=\"missing.png\"/></tile>\n", i);
        std::fputs("</tileset>\n", f);
        if (std::fclose(f) != 0) std::exit(1);
        map = (dir / "big.tmx").string();
        f = std::fopen(map.c_str(), "wb");
        if (!f) std::exit(1);
        std::fprintf(
            f,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
            "width=\"%d\" height=\"%d\" tilewidth=\"64\" tileheight=\"64\" infinite=\"0\">\n"
            " <tileset firstgid=\"1\" source=\"textures.tsx\"/>\n"
            " <layer id=\"1\" name=\"walls\" width=\"%d\" height=\"%d\">\n  <data encoding=\"csv\">\n",
            side, side, side, side);
        std::string row;
        for (int y = 0; y < side; ++y) {
            row.clear();
            for (int x = 0; x < side; ++x) {
                row += std::to_string(wall(x, y, side));
                row += x + 1 < side || y + 1 < side ? "," : "";
            }
            row += "\n";
            std::fputs(row.c_str(), f);
        }
        std::fputs("</data>\n </layer>\n <objectgroup id=\"2\" name=\"things\">\n", f);
        const double mid = (side / 2 / ROOM) * ROOM + ROOM / 2.0;
        std::fprintf(f,
                     "  <object id=\"1\" type=\"player\" x=\"%g\" y=\"%g\"><properties>"
                     "<property name=\"dir\" type=\"float\" value=\"0\"/></properties><point/></object>\n",
                     (mid + 0.5) * 64, (mid + 0.5) * 64);
        for (int i = 0; i < entities; ++i) {
            // Spread over the whole level, one in a hundred in the player's room.
            const bool near = i % 100 == 0;
            const int x = near ? static_cast<int>(mid) - 6 + (i / 100) % 13 : 1 + (i * 7919) % (side - 2);
            const int y = near ? static_cast<int>(mid) - 5 + (i / 100) % 11 : 1 + (i * 104729) % (side - 2);
            const char* type = i % 10 == 1 ? "pickup" : i % 10 == 2 ? "follower" : "decoration";
            const int gid = i % 10 == 1 ? 7 : i % 10 == 2 ? 9 : 8;
            std::fprintf(
                f,
                "  <object id=\"%d\" type=\"%s\" gid=\"%d\" x=\"%d\" y=\"%d\" width=\"64\" height=\"64\"/>\n",
                i + 2, type, gid, x * 64, (y + 1) * 64);
        }
        std::fputs(" </objectgroup>\n</map>\n", f);
        if (std::fclose(f) != 0) std::exit(1);
    }
    ~BigLevel() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static int wall(int x, int y, int side) {
        if (x == 0 || y == 0 || x == side - 1 || y == side - 1) return 2;
        const bool door_x = x % ROOM == ROOM / 2 || x % ROOM == ROOM / 2 + 1;
        const bool door_y = y % ROOM == ROOM / 2 || y % ROOM == ROOM / 2 + 1;
        if (x % ROOM == 0 && !door_y) return 1 + (x / ROOM + y / ROOM) % 4;
        if (y % ROOM == 0 && !door_x) return 1 + (x / ROOM + y / ROOM) % 4;
        return 0;
    }
};

// The bytes malloc holds at the moment.
size_t in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::unique_ptr<Game> start_with(LoadedLevel* level) {
    StartOptions options{false, KernelSet::AVX512};
    options.level = level;
    std::unique_ptr<Game> g;
    Run::quietly([&] { g = start_game(options); });
    if (!g) std::exit(1);
    return g;
}

// Whole frames of the 1024 x 1024 level with 1,000 entities, each from the
// same state: the player standing, the followers pulled towards it (and
// moved, so the occupancy tests each of them again).
void BM_LevelFrame(benchmark::State& state) {
    BigLevel big(1024, 1000);
    LoadedLevel level;
    std::string error;
    if (!load_level(big.map, level, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    Run r;  // for the memset yardstick
    std::unique_ptr<Game> game = start_with(&level);
    Game& g = *game;
    headless::set_input(headless::FrameInput{1.0f / 60.0f, {}}, headless::FrameInput{1.0f / 60.0f, {}});
    const EntityList entities = g.entities;
    const Player player = g.player;
    // The first frame's sprite list: run_frame's two halves, so that a
    // profile of run_frame counts the timed frames alone.
    render_frame(g);
    simulate_frame(g);
    headless::clear_draws();
    // The occupancy as the frame before would have left it, so that each
    // frame re-tests the followers it moves, as in the game.
    std::copy(entities.begin(), entities.end(), g.entities.begin());
    update_world_occupied_cells(g.world, g.entities, player);
    const OccupancyMemory occupancy = g.world.occupancy;
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        std::copy(entities.begin(), entities.end(), g.entities.begin());
        g.player = player;
        // What the rebuild remembers; its scratch need not be put back.
        g.world.occupancy.boxes = occupancy.boxes;
        g.world.occupancy.box_cells = occupancy.box_cells;
        g.world.occupancy.held = occupancy.held;
        run_frame(g);
        headless::clear_draws();
    });
    Run::quietly([&] { stop_game(g); });
}

// The load of a 4096 x 4096 level from its map file (CSV, the editor's
// default) up to a started game; the memory the started game holds beyond
// the built-in level's.
void BM_LevelLoad(benchmark::State& state) {
    BigLevel big(4096, 1000);
    Run yardstick;
    size_t builtin = 0;
    {
        const size_t at = in_use();
        std::unique_ptr<Game> g = start_with(nullptr);
        builtin = in_use() - at;
        Run::quietly([&] { stop_game(*g); });
    }
    double more_mb = 0;
    const uint64_t before = allocations.load();
    const double ns = timed_loop(state, yardstick, before, [&] {
        const size_t at = in_use();
        LoadedLevel level;
        std::string error;
        if (!load_level(big.map, level, error)) std::exit(1);
        std::unique_ptr<Game> g = start_with(&level);
        more_mb = (static_cast<double>(in_use() - at) - static_cast<double>(builtin)) / (1 << 20);
        Run::quietly([&] { stop_game(*g); });
    });
    state.counters["ms"] = ns / 1e6;
    state.counters["MB_more"] = more_mb;
    state.counters.erase("allocs/frame");  // a load allocates, as start-up does
}

}  // namespace

void register_level() {
    add("level/frame_1024_1000", BM_LevelFrame);
    add("level/load_4096", BM_LevelLoad);
}

}  // namespace bench
