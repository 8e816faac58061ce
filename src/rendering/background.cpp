#include "background.hpp"

#include <algorithm>
#include <cstring>

namespace rc {

// One row, then whole-row copies: a per-pixel loop over four-byte colours
// does not vectorise and would cost a third of a frame.
void fill_frame(Colour* pixels, Colour colour) {
    std::fill(pixels, pixels + SCREEN_WIDTH, colour);
    for (int y = 1; y < SCREEN_HEIGHT; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * SCREEN_WIDTH, pixels,
                    SCREEN_WIDTH * sizeof(Colour));
}

}  // namespace rc
