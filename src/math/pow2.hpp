// Powers of two: the only texture sides the fallback image may have, and the
// sides for which the floor kernels may mask instead of taking a remainder.
#pragma once

#include <cstdint>

namespace rc {

inline constexpr bool is_power_of_two(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace rc
