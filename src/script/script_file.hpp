// A replay script read from a file and checked whole, with the replay tool's
// error lines.
#pragma once

#include <string>

#include "script/script.hpp"

namespace rc {

// PATH is a file or a pipe, or "-" for standard input (stdin_closed: it was
// closed when the program started, and reads as nothing). On a fault, error
// holds "PATH:LINE: what is wrong" (LINE 0 with the reason when the file
// cannot be read: a folder, a device, a closed standard input). A stop asked
// for by a signal while the text is awaited: false with error empty. grid:
// the level's, whose cells the script's cell commands must name.
// levels: called at the script's level line, if it has one.
bool load_script(const std::string& path, replay::Script& out, std::string& error, bool stdin_closed = false,
                 replay::GridSize grid = {}, const replay::LevelResolver& levels = {});

// For a recording that the game did not finish (no closing line: a crash, a
// kill, a full disk), the line that says so, "PATH: the recording was cut
// short after frame N; ..."; empty for any other script.
std::string cut_short_warning(const replay::Script& script, const std::string& path);

}  // namespace rc
