#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "game/save.hpp"
#include "level/level_file.hpp"
#include "rendering/kernels.hpp"
#include "replay/output.hpp"
#include "script/script.hpp"

namespace replay {

struct Options {
    std::FILE* trace = nullptr;                     // JSON Lines, one object per frame line
    std::string trace_name;                         // the trace as failures name it
    std::FILE* sounds = nullptr;                    // JSON Lines, one object per sound played
    std::string sounds_name;                        // the sounds as failures name them
    std::string frames_dir;                         // empty: no frame dumps
    std::string window_dir;                         // empty: no pictures of the window
    int jobs = 0;                                   // workers that make the frame dumps; 0: default_jobs()
    rc::KernelSet kernels = rc::KernelSet::AVX512;  // the widest the processor has, up to these
    rc::ViewSize size = rc::DEFAULT_VIEW;           // the 3D view's
    rc::LoadedLevel* level = nullptr;               // null: the built-in level
    // The save the run starts from, put in place before the first frame
    // line's commands (its level is level); null: none. load_name: its file.
    const rc::SaveState* load = nullptr;
    std::string load_name;
    std::vector<std::string> fallback_images;  // as in StartOptions; empty: the start folder only
    // Where a failed write of the trace or a frame is kept; the run stops at
    // the first one. Null: a check of the run's own.
    WriteCheck* check = nullptr;
};

// Runs the game's own loop on the script. Returns the game's exit status, 1
// when a write failed (kept in the check), or 2 when the save does not fit
// its level (the reason on standard error).
int run_replay(const Script& script, const Options& options);

}  // namespace replay
