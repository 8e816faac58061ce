// A script's commands applied to a running game, before the frame they precede.
#pragma once

#include <string>

#include "game/game.hpp"
#include "script/script.hpp"

namespace rc {

// script: the one the command is of (its levels, its saves). False where a
// save cannot be written, with error "PATH: why"; the game goes on.
bool apply_command(const replay::Command& command, const replay::Script& script, Game& game,
                   std::string& error);

}  // namespace rc
