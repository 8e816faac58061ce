// A run of the game in its window, from the keyboard (recorded or not) or
// from a script.
#pragma once

#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/save.hpp"
#include "script/recording.hpp"
#include "script/script.hpp"
#include "window/settings.hpp"

namespace rc {

struct Session {
    Recording* recording = nullptr;            // every frame is written to it
    const replay::Script* script = nullptr;    // its frames instead of the keyboard
    Screen* screen = nullptr;                  // the real window's
    std::vector<std::string> fallback_images;  // as in StartOptions
    const Settings* settings = nullptr;        // null: the defaults
    LoadedLevel* level = nullptr;              // as in StartOptions
    // The save the run starts from (in level, which is the save's), put in
    // place before the first frame; null: none. load_name: its file, as named.
    const SaveState* load = nullptr;
    std::string load_name = {};
};

// The save the save action writes and the load action reads:
// save_folder()/QUICK_SAVE, or empty where there is no folder for it.
std::string quick_save_path();

// Runs the game until the window asks to close, the script ends or the
// recording fails (its line goes to standard error). Returns 0, or 1 for a
// fallback image that cannot be used or a recording that could not be
// written to the end.
int run_session(const Session& session);

}  // namespace rc
