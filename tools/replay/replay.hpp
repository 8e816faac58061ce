#pragma once

#include <cstdio>
#include <string>

#include "script.hpp"

namespace replay {

struct Options {
    std::FILE* trace = nullptr;  // JSON Lines, one object per frame line
    std::string frames_dir;      // empty: no frame dumps
};

// Runs the game's own loop on the script. Returns the game's exit status.
int run_replay(const Script& script, const Options& options);

}  // namespace replay
