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

// The walks take turns a step at a time: each step waits on the one before
// it in the same walk, and the other walks fill that wait.
void cast_rays_portable(GridView map, Vec2 og, const Vec2* dirs, int n, RaycastHit* hits) {
    constexpr int TOGETHER = 4;
    for (int i = 0; i < n; i += TOGETHER) {
        const int m = std::min(TOGETHER, n - i);
        RayWalk walks[TOGETHER] = {{og, dirs[i]},
                                   {og, dirs[i + std::min(1, m - 1)]},
                                   {og, dirs[i + std::min(2, m - 1)]},
                                   {og, dirs[i + std::min(3, m - 1)]}};
        bool done[TOGETHER] = {};
        for (int k = m; k < TOGETHER; ++k) done[k] = true;
        for (int left = m; left > 0;)
            for (int k = 0; k < TOGETHER; ++k)
                if (!done[k] && walks[k].step(map, hits[i + k])) {
                    done[k] = true;
                    --left;
                }
    }
}

}  // namespace rc
