// Module-level state: the two view toggles and the frame counter.
#pragma once

#include <cstdint>

namespace rc {

extern bool draw_minimap;
extern bool draw_floor_and_ceiling;
extern uint64_t time;

}  // namespace rc
