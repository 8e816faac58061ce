#include "minimap.hpp"

namespace rc {

void draw_minimap_view(const World&, const Player&) {}  // not built yet

}  // namespace rc
