// The per-pixel kernels of the floor and wall passes and the ray walk. The
// AVX2 and AVX-512 kernels compute exactly the same roundings as the portable
// ones; the choice is made once, when the renderer is made, so that tests and
// benchmarks can run every set on one machine.
#pragma once

#include "rendering/cast_ray.hpp"
#include "rendering/floor_rows.hpp"
#include "rendering/fog.hpp"
#include "rendering/wall_frame.hpp"

namespace rc {

// The kernel sets, narrowest first.
enum class KernelSet { PORTABLE, AVX2, AVX512 };

struct Kernels {
    KernelSet set;
    decltype(&floor_rows_portable) floor_rows;
    decltype(&flat_band_portable) flat_band;
    decltype(&textured_run_portable) textured_run;
    decltype(&cast_rays_portable) cast_rays;
    decltype(&fogged_column_portable) fogged_column;
    decltype(&rc::fog_colours) fog_colours;
};

// Whether this processor runs a set.
bool kernels_available(KernelSet set);
bool avx2_available();

// The set asked for where the processor has it, else the widest it has below it.
const Kernels& choose_kernels(KernelSet set);

// A set's name as tests and benchmarks print it.
const char* kernel_set_name(KernelSet set);

}  // namespace rc
