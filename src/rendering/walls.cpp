#include "walls.hpp"

namespace rc {

void raycast_walls(const Player&, const MapCell*, const Assets&, Colour*, double*) {}  // not built yet

}  // namespace rc
