// Where a sound is heard from: quieter with distance, panned by where it lies
// against the player's view. Only what is heard depends on it.
#pragma once

#include "math/vec2.hpp"
#include "model/events.hpp"
#include "model/records.hpp"

namespace rc {

struct Heard {
    float volume;  // 0 (silent) to 1
    float pan;     // -1 left, 0 centre, 1 right, as the audio library pans
};

// A sound from `at`: full at the player, falling linearly to silence at the
// fog distance and silent past it; panned by the sine of its angle from the
// facing, so a sound behind is heard as one ahead is, from its side.
Heard heard_from(const Player& player, Vec2 at, double fog_distance);

// An event's sound: placed where it has a place, else the player's own,
// centred at full volume.
Heard heard(const Event& event, const Player& player, double fog_distance);

}  // namespace rc
