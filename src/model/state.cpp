/*
 * Gives the shared view toggles and frame counter their starting values.
 */
#include "model/state.hpp"

namespace rc {

bool draw_minimap = false;
bool draw_floor_and_ceiling = true;
uint64_t time = 0;

}  // namespace rc
