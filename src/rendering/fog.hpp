// Distance fog shared by the floor, wall and sprite renderers: every channel,
// alpha included, blends towards 255 by the factor t (single precision).
#pragma once

#include "../main/world.hpp"

namespace rc {

Colour apply_fog(Colour texel, float t);

}  // namespace rc
