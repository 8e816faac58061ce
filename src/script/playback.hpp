// A script's commands applied to a running game, before the frame they precede.
#pragma once

#include "game/game.hpp"
#include "script/script.hpp"

namespace rc {

// script: the one the command is of (its levels).
void apply_command(const replay::Command& command, const replay::Script& script, Game& game);

}  // namespace rc
