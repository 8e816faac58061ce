// A replay script read from a file and checked whole, with the replay tool's
// error lines.
#pragma once

#include <string>

#include "main/script.hpp"

namespace rc {

// PATH is a file, or "-" for standard input. On a fault, error holds
// "PATH:LINE: what is wrong" (LINE 0 when the file cannot be read).
bool load_script(const std::string& path, replay::Script& out, std::string& error);

}  // namespace rc
