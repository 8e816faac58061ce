// The per-pixel kernels of the floor and wall passes. The AVX2 kernels
// compute exactly the same roundings as the portable ones; the choice is made
// once, when the renderer is made, so that tests and benchmarks can run both
// on one machine.
#pragma once

#include "rendering/cast_ray.hpp"
#include "rendering/floor_rows.hpp"
#include "rendering/wall_frame.hpp"

namespace rc {

struct Kernels {
    bool avx2;
    decltype(&floor_rows_portable) floor_rows;
    decltype(&flat_band_portable) flat_band;
    decltype(&textured_run_portable) textured_run;
    decltype(&cast_rays_portable) cast_rays;
};

bool avx2_available();

// The AVX2 kernels where asked for and the processor has them, else the portable ones.
const Kernels& choose_kernels(bool avx2);

}  // namespace rc
