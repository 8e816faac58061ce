// The sprite order of a frame at 2, 200 and 2,000 sprites: the list as the
// rebuild leaves it (entity order), sorted far to near, the player a step
// from where it was the frame before.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench.hpp"

namespace bench {

namespace {

using namespace rc;

void BM_SpriteOrder(benchmark::State& state, int n) {
    Run r;
    Game& g = *r.game;
    // Sprites all over the map, their distances from the start as the
    // sprite pass works them out.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> coordinate(0.0, 30.0);
    // The player takes a walking frame's step to and fro, so that each sort
    // starts from the order of distances a step away.
    const Vec2 step_away = g.player.pos + Vec2{0.05, 0.03};
    std::vector<Sprite> store(n);
    std::vector<double> dists[2];
    SpriteList entity_order;
    for (Sprite& s : store) {
        s.pos = {coordinate(rng), coordinate(rng)};
        dists[0].push_back(distance(g.player.pos, s.pos));
        dists[1].push_back(distance(step_away, s.pos));
        entity_order.push_back(&s);
    }
    SpriteList list = entity_order;
    g.renderer->sprite_order.reserve(entity_order.size());  // as start-up sizes it for the level
    size_t frame = 0;
    const uint64_t before = allocations.load();
    const double ns = timed_loop(state, r, before, [&] {
        const std::vector<double>& d = dists[frame++ % 2];
        for (int i = 0; i < n; ++i) store[i].player_dist = d[i];
        std::copy(entity_order.begin(), entity_order.end(), list.begin());
        g.renderer->sprite_order.sort(list);
        benchmark::DoNotOptimize(list.data());
    });
    state.counters["ns/(n log2 n)"] = ns / (n * std::log2(double(n)));
}

}  // namespace

void register_sprite_order() {
    for (int n : {2, 200, 2000})
        add("sprite_order/" + std::to_string(n), [n](benchmark::State& s) { BM_SpriteOrder(s, n); });
}

}  // namespace bench
