/*
 * Keeps one constant table of kernel functions per instruction set and picks among them at run
 * time. choose_kernels asks kernels_available about the processor and returns a reference to a
 * static table, which stays valid for the whole run. A set that cannot run steps down towards the
 * portable one instead of failing.
 */
#include "rendering/kernels.hpp"

namespace rc {

namespace {

// Filled by position, so the entries must follow the order of the members of Kernels.
constexpr Kernels PORTABLE{
    KernelSet::PORTABLE, floor_rows_portable,    flat_band_portable, textured_run_portable,
    cast_rays_portable,  fogged_column_portable, fog_colours};
#if defined(__x86_64__)
constexpr Kernels AVX2{KernelSet::AVX2, floor_rows_avx2,    flat_band_avx2,  textured_run_avx2,
                       cast_rays_avx2,  fogged_column_avx2, fog_colours_avx2};
#endif
// The fuzz targets, which read scripts and levels, build without the AVX-512
// kernels (RAYCASTER_NO_AVX512): under clang's sanitizers they take many
// minutes to compile, and those builds never measure a frame.
#if defined(__x86_64__) && !defined(RAYCASTER_NO_AVX512)
#define RC_AVX512_KERNELS 1
// The flat wall bands keep the AVX2 kernel.
constexpr Kernels AVX512{KernelSet::AVX512, floor_rows_avx512,    flat_band_avx2,    textured_run_avx512,
                         cast_rays_avx512,  fogged_column_avx512, fog_colours_avx512};
#endif

}  // namespace

bool kernels_available(KernelSet set) {
#if defined(__x86_64__)
    // Fills in the processor data that __builtin_cpu_supports reads, in case this runs before the
    // static constructors; repeating it does no harm.
    __builtin_cpu_init();
    switch (set) {
        case KernelSet::PORTABLE: return true;
        case KernelSet::AVX2: return __builtin_cpu_supports("avx2");
        case KernelSet::AVX512:
#if !defined(RC_AVX512_KERNELS)
            return false;
#endif
            // AVX2 is tested too because the AVX512 table borrows flat_band_avx2.
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    }
    return false;
#else
    return set == KernelSet::PORTABLE;
#endif
}

bool avx2_available() { return kernels_available(KernelSet::AVX2); }

const Kernels& choose_kernels(KernelSet set) {
#if defined(__x86_64__)
#if defined(RC_AVX512_KERNELS)
    if (set == KernelSet::AVX512 && kernels_available(KernelSet::AVX512)) return AVX512;
#endif
    // Also catches an AVX512 request that failed above: with AVX2 present it gets AVX2, otherwise
    // PORTABLE.
    if (set != KernelSet::PORTABLE && kernels_available(KernelSet::AVX2)) return AVX2;
#endif
    (void)set;
    return PORTABLE;
}

const char* kernel_set_name(KernelSet set) {
    switch (set) {
        case KernelSet::PORTABLE: return "portable";
        case KernelSet::AVX2: return "AVX2";
        case KernelSet::AVX512: return "AVX-512";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace rc
