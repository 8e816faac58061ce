// The simulation half of a frame, whole frames, and the occupancy rebuild
// at 2, 20 and 200 entities.
#include <algorithm>
#include <string>

#include "bench.hpp"
#include "headless/headless.hpp"
#include "simulation/occupancy.hpp"

namespace bench {

namespace {

using namespace rc;

// The simulation half of the frame with W held at 60 frames per second; the
// player and the entities start from the same state every iteration.
void BM_Simulation(benchmark::State& state) {
    Run r;
    Game& g = *r.game;
    const Player player = g.player;
    const EntityList entities = g.entities;
    headless::set_input(headless::FrameInput{1.0f / 60.0f, {KEY_W}},
                        headless::FrameInput{1.0f / 60.0f, {KEY_W}});
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        g.player = player;
        std::copy(entities.begin(), entities.end(), g.entities.begin());
        simulate_frame(g);
        headless::clear_draws();  // the collision step's red boxes
        benchmark::DoNotOptimize(g.player);
    });
}

// Whole frames as the game runs them, from the first after start-up on.
void BM_Frame(benchmark::State& state) {
    Run r;
    Game& g = *r.game;
    headless::set_input(headless::FrameInput{1.0f / 60.0f, {}}, headless::FrameInput{1.0f / 60.0f, {}});
    const uint64_t before = allocations.load();
    timed_loop(state, r, before, [&] {
        run_frame(g);
        headless::clear_draws();
    });
}

// n entities over the open map, of a few sizes, some on cell edges and some
// sharing cells; the rebuild of a frame in which every one of them moved
// (an eighth of a cell, to and fro), per entity.
void BM_Occupancy(benchmark::State& state, int n) {
    Run r;
    Game& g = *r.game;
    g.entities.clear();
    const double sizes[] = {1.0, 0.5, 2.0, 1.0, 0.25};
    for (int i = 0; i < n; ++i) {
        const Vec2 pos{1.0 + (i * 7) % 28 + (i % 3) * 0.25, 1.0 + (i * 11) % 28 + (i % 4) * 0.5};
        const double s = sizes[i % 5];
        g.entities.push_back(Entity{new_sprite(0, 0.0, {1.0, 1.0}), pos,
                                    EntityType::INDESTRUCTIBLE_DECORATION, new_body(s, s), false});
    }
    reserve_occupancy(g.world, g.entities.size());
    double step = 0.125;
    const uint64_t before = allocations.load();
    const double ns = timed_loop(state, r, before, [&] {
        for (Entity& e : g.entities) e.pos.x += step;
        step = -step;
        update_world_occupied_cells(g.world, g.entities, g.player);
        benchmark::DoNotOptimize(g.world.occupied_cells.data());
    });
    state.counters["us/entity"] = ns / 1000.0 / n;
}

}  // namespace

void register_simulation() {
    add("simulation/start_walking", BM_Simulation);
    add("frame/start_idle", BM_Frame);
    for (int n : {2, 20, 200})
        add("occupancy/" + std::to_string(n), [n](benchmark::State& s) { BM_Occupancy(s, n); });
}

}  // namespace bench
