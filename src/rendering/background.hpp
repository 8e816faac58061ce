#pragma once

#include "../main/world.hpp"

namespace rc {

// Sets every frame-buffer pixel to one colour.
void fill_frame(Colour* pixels, Colour colour);

}  // namespace rc
