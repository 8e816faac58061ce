#include "rendering/cast_ray.hpp"

#include <algorithm>

#include "rendering/ray_walk.hpp"

namespace rc {

RaycastHit cast_ray(GridView map, Vec2 og, Vec2 dir) {
    RayWalk walk(og, dir);
    RaycastHit result;
    while (!walk.step(map, result)) {
    }
    return result;
}

namespace {

// Walks to the end.
void walk(const GridView& map, RayWalk& w, RaycastHit& hit) {
    while (!w.step(map, hit)) {
    }
}

// Two walks take turns a step at a time until both have ended: each step
// waits on the one before it in the same walk, and the other walk fills that
// wait. Two walks stay in registers, where more would be kept in memory and
// reloaded every step.
void walk_two(const GridView& map, RayWalk& a, RaycastHit& ha, RayWalk& b, RaycastHit& hb) {
    for (;;) {
        if (a.step(map, ha)) return walk(map, b, hb);
        if (b.step(map, hb)) return walk(map, a, ha);
    }
}

}  // namespace

void cast_rays_portable(GridView map, Vec2 og, const Vec2* dirs, int n, RaycastHit* hits) {
    int i = 0;
    for (; i + 1 < n; i += 2) {
        RayWalk a(og, dirs[i]), b(og, dirs[i + 1]);
        walk_two(map, a, hits[i], b, hits[i + 1]);
    }
    if (i < n) hits[i] = cast_ray(map, og, dirs[i]);
}

}  // namespace rc
