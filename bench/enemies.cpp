// Whole frames of a level with 200 enemies, every one chasing the player,
// against the same level with 200 decorations in their places: sight lines,
// chases through the collision step and shots cost at most 1.5 x.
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

constexpr int SIDE = 48, THINGS = 200;

// An open hall of SIDE x SIDE cells with a border of walls, the player in
// its middle facing east, and THINGS enemies (harmless: they hit for 0) or
// decorations on a spread of cells around it, all within sight.
struct Hall {
    fs::path dir;
    std::string map;

    explicit Hall(bool enemies) {
        char name[] = "/tmp/raycaster-bench-hall-XXXXXX";
        if (!mkdtemp(name)) std::exit(1);
        dir = name;
        fs::copy_file(fs::path(RAYCASTER_SOURCE_DIR) / "assets" / "missing.png", dir / "missing.png");
        map = (dir / "hall.tmx").string();
        std::FILE* f = std::fopen(map.c_str(), "wb");
        if (!f) std::exit(1);
        std::fprintf(
            f,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
            "width=\"%d\" height=\"%d\" tilewidth=\"64\" tileheight=\"64\" infinite=\"0\">\n"
            " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"2\">\n"
            "  <tile id=\"0\"><image width=\"64\" height=\"64\" source=\"missing.png\"/></tile>\n"
            "  <tile id=\"1\"><image width=\"64\" height=\"64\" source=\"missing.png\"/></tile>\n"
            " </tileset>\n <layer id=\"1\" name=\"walls\" width=\"%d\" height=\"%d\">\n"
            "  <data encoding=\"csv\">\n",
            SIDE, SIDE, SIDE, SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                std::fprintf(f, "%d%s", x == 0 || y == 0 || x == SIDE - 1 || y == SIDE - 1 ? 1 : 0,
                             x + 1 < SIDE || y + 1 < SIDE ? "," : "\n");
        std::fputs("</data>\n </layer>\n <objectgroup id=\"2\">\n", f);
        std::fprintf(f,
                     "  <object id=\"1\" type=\"player\" x=\"%d\" y=\"%d\"><properties>"
                     "<property name=\"dir\" type=\"float\" value=\"0\"/></properties><point/></object>\n",
                     SIDE / 2 * 64 + 32, SIDE / 2 * 64 + 32);
        for (int i = 0; i < THINGS; ++i) {
            // Rings of cells around the player, every other cell, none on its own.
            const int x = 4 + (i % 20) * 2, y = 4 + (i / 20) * 4 + (i % 2);
            std::fprintf(
                f,
                "  <object id=\"%d\" type=\"%s\" gid=\"2\" x=\"%d\" y=\"%d\" width=\"32\" height=\"32\">"
                "%s</object>\n",
                i + 2, enemies ? "enemy" : "decoration", x * 64 + 16, y * 64 + 48,
                enemies ? "<properties><property name=\"damage\" type=\"int\" value=\"0\"/></properties>"
                        : "");
        }
        std::fputs(" </objectgroup>\n</map>\n", f);
        if (std::fclose(f) != 0) std::exit(1);
    }
    ~Hall() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Frames of the hall, each from the same state: with enemies, the state a
// second in, when every one has seen the player and chases it.
void BM_Hall(benchmark::State& state, bool enemies) {
    Hall hall(enemies);
    LoadedLevel level;
    std::string error;
    if (!load_level(hall.map, level, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    Run r;  // for the memset yardstick
    StartOptions options{false, KernelSet::AVX512};
    options.level = &level;
    std::unique_ptr<Game> game;
    Run::quietly([&] { game = start_game(options); });
    if (!game) std::exit(1);
    Game& g = *game;
    headless::set_input(headless::FrameInput{1.0f / 60.0f, {}}, headless::FrameInput{1.0f / 60.0f, {}});
    for (int i = 0; i < 60; ++i) run_frame(g);
    headless::clear_draws();
    int chasing = 0;
    for (const Enemy& e : g.world.fight.enemies) chasing += e.state != EnemyState::WAIT;
    const EntityList entities = g.entities;
    const Player player = g.player;
    const Fight fight = g.world.fight;
    const OccupancyMemory occupancy = g.world.occupancy;
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        std::copy(entities.begin(), entities.end(), g.entities.begin());
        std::copy(fight.enemies.begin(), fight.enemies.end(), g.world.fight.enemies.begin());
        g.world.fight.health = fight.health;
        g.player = player;
        g.world.occupancy.boxes = occupancy.boxes;
        g.world.occupancy.box_cells = occupancy.box_cells;
        g.world.occupancy.held = occupancy.held;
        run_frame(g);
        headless::clear_draws();
    });
    state.counters["chasing"] = chasing;
    Run::quietly([&] { stop_game(g); });
}

}  // namespace

void register_enemies() {
    add("enemies/chasing_200", [](benchmark::State& s) { BM_Hall(s, true); });
    add("enemies/decorations_200", [](benchmark::State& s) { BM_Hall(s, false); });
}

}  // namespace bench
