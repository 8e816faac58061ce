// A script's commands applied to a running game, before the frame they precede.
#pragma once

#include "main/game.hpp"
#include "main/script.hpp"

namespace rc {

void apply_command(const replay::Command& command, Game& game);

}  // namespace rc
