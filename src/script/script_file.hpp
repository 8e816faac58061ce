// A replay script read from a file and checked whole, with the replay tool's
// error lines.
#pragma once

#include <string>

#include "script/script.hpp"

namespace rc {

// PATH is a file, or "-" for standard input (stdin_closed: it was closed when
// the program started, and reads as nothing). On a fault, error holds
// "PATH:LINE: what is wrong" (LINE 0 with the reason when the file cannot be
// read: a folder, a closed standard input).
bool load_script(const std::string& path, replay::Script& out, std::string& error, bool stdin_closed = false);

}  // namespace rc
