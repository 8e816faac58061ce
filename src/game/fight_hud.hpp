// What the HUD shows of a fight: the health bar, the rounds, the red of a
// hit and the player's death. Drawn only in a level that has a fight.
#pragma once

#include "model/fight.hpp"

namespace rc {

void draw_fight_hud(const Fight& fight);

}  // namespace rc
