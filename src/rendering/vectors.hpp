// Vectors of the compiler's own for the portable kernels: it maps them to
// whatever the target has (two doubles or four int32 to an SSE2 register,
// scalars where there is no vector unit), and every operation rounds as the
// scalar one does.
#pragma once

#include <cstdint>
#include <cstring>

namespace rc {

using Doubles = double __attribute__((vector_size(16)));
using Masks = int64_t __attribute__((vector_size(16)));  // of comparisons of Doubles
using Pair = int32_t __attribute__((vector_size(8)));
using Quad = int32_t __attribute__((vector_size(16)));

// Four int32 from memory, and back; any alignment.
inline Quad load_quad(const void* p) {
    Quad v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_quad(void* p, Quad v) { std::memcpy(p, &v, sizeof v); }

}  // namespace rc
