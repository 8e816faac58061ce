// Frame-buffer pixels as the kernels move them: whole 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/frame.hpp"

namespace rc {

inline uint32_t bits(Colour c) {
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

// Row y of a frame `width` pixels wide.
inline uint32_t* row_of(Colour* pixels, int width, int y) {
    return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * width);
}

}  // namespace rc
