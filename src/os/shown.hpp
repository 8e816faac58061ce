// A name (a path, an argument) as a message shows it: a newline, a tab or any
// other control character is written as an escape, so that every message
// stays one line whatever the name holds.
#pragma once

#include <string>
#include <string_view>

namespace rc {

// "\n", "\r", "\t" and "\\x1b"-style escapes for control characters (and
// DEL); everything else, UTF-8 included, as it is.
std::string shown(std::string_view name);

}  // namespace rc
