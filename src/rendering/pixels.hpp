// Frame-buffer pixels as the kernels move them: whole 32-bit words.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/frame.hpp"

namespace rc {

inline uint32_t bits(Colour c) {
    uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

inline uint32_t* row_of(Colour* pixels, int y) {
    return reinterpret_cast<uint32_t*>(pixels + y * SCREEN_WIDTH);
}

}  // namespace rc
