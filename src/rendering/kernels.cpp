#include "rendering/kernels.hpp"

namespace rc {

namespace {

constexpr Kernels PORTABLE{false, floor_rows_portable, flat_band_portable, textured_run_portable,
                           cast_rays_portable};
#if defined(__x86_64__)
constexpr Kernels AVX2{true, floor_rows_avx2, flat_band_avx2, textured_run_avx2, cast_rays_avx2};
#endif

}  // namespace

bool avx2_available() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const Kernels& choose_kernels(bool avx2) {
#if defined(__x86_64__)
    if (avx2 && avx2_available()) return AVX2;
#endif
    (void)avx2;
    return PORTABLE;
}

}  // namespace rc
