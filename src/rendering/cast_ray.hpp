// Grid ray walk: the first wall cell a ray enters.
#pragma once

#include <cstdint>

#include "model/grid.hpp"

namespace rc {

struct RaycastHit {
    double dist;         // ray parameter at which the hit cell was entered
    int32_t side;        // 0: crossed an x = const boundary, 1: a y = const boundary
    int32_t map_pos[2];  // the hit cell
    bool hit;
};

// Walls are cells above 0. The origin's own cell is never tested. A miss is all zero.
RaycastHit cast_ray(GridView map, Vec2 og, Vec2 dir);

// cast_ray for n directions from one origin: hits[i] = cast_ray(map, og,
// dirs[i]), several walks at a time (the renderer's kernels choose the form).
void cast_rays_portable(GridView map, Vec2 og, const Vec2* dirs, int n, RaycastHit* hits);
void cast_rays_avx2(GridView map, Vec2 og, const Vec2* dirs, int n, RaycastHit* hits);
void cast_rays_avx512(GridView map, Vec2 og, const Vec2* dirs, int n, RaycastHit* hits);

}  // namespace rc
