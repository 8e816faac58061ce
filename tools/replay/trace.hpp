// One JSON Lines object per frame: the player, the entities, the occupancy
// and the frame's 2D draw calls.
#pragma once

#include <string>
#include <vector>

#include "game/game.hpp"
#include "headless/headless.hpp"

namespace replay {

// Appends the frame's object (without a newline) to out.
void format_trace_line(std::string& out, uint64_t frame, const rc::Game& game,
                       const std::vector<headless::DrawCall>& draws);

// Numbers as the trace writes them: doubles and floats read back exactly,
// non-finite values as the strings "NaN", "Infinity", "-Infinity".
void append_double(std::string& out, double v);
void append_float(std::string& out, float v);

}  // namespace replay
