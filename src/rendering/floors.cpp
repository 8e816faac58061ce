#include "floors.hpp"

namespace rc {

void raycast_floors(const Player&, const Assets&, Colour*) {}  // not built yet

}  // namespace rc
