#include "occupancy.hpp"

namespace rc {

void update_world_occupied_cells(World& world, const EntityList&, const Player&) {
    world.occupied_cells.clear();  // not built yet
}

}  // namespace rc
