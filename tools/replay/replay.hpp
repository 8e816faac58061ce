#pragma once

#include <cstdio>
#include <string>

#include "main/script.hpp"

namespace replay {

struct Options {
    std::FILE* trace = nullptr;  // JSON Lines, one object per frame line
    std::string frames_dir;      // empty: no frame dumps
    bool avx2 = true;            // false: the portable kernels
};

// Runs the game's own loop on the script. Returns the game's exit status.
int run_replay(const Script& script, const Options& options);

}  // namespace replay
