// A script's commands applied to a running game, before the frame they precede.
#pragma once

#include "game/game.hpp"
#include "script/script.hpp"

namespace rc {

void apply_command(const replay::Command& command, Game& game);

}  // namespace rc
