// Which kernels the renderers run. The AVX2 kernels compute exactly the same
// roundings as the portable ones; the switch exists so that tests and
// benchmarks can run both on one machine.
#pragma once

namespace rc {

bool avx2_available();
// Turning it on has no effect on a processor without AVX2.
void set_avx2_enabled(bool on);
bool avx2_enabled();

}  // namespace rc
