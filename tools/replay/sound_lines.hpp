// The replay tool's list of the sounds played: one JSON line a sound.
#pragma once

#include <cstdint>
#include <string>

#include "headless/headless.hpp"
#include "sound/sound_player.hpp"

namespace replay {

// Appends {"frame":N,"sound":NAME,"volume":V,"pan":P,"file":PATH} and a
// newline: NAME the event's (or "music"), V and P as they were started, in
// the shortest form that reads back as the same float.
void format_sound_line(std::string& out, uint64_t frame, const headless::PlayedSound& played,
                       const rc::SoundPlayer& sounds);

}  // namespace replay
