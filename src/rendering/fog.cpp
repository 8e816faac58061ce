#include "fog.hpp"

namespace rc {

Colour apply_fog(Colour texel, float) { return texel; }  // not built yet

}  // namespace rc
