// The game's own standard output, as the tests expect it: its lines with
// their newlines, and the start-up and shutdown lines of every run.
#pragma once

#include <string>

#include "model/lines.hpp"

namespace testsupport {

inline std::string line(const char* text) { return std::string(text) + "\n"; }

inline const std::string LOAD_LINE = line(rc::LINE_LOAD_IMAGES);
inline const std::string START_LINES = LOAD_LINE + LOAD_LINE + LOAD_LINE + line(rc::LINE_ASSERT_LOADED);
inline const std::string END_LINE = line(rc::LINE_FREE);
inline const std::string PICKUP_LINE = line(rc::LINE_PICKUP);
inline const std::string HITS_LINE = line(rc::LINE_HITS);
inline const std::string MISSES_LINE = line(rc::LINE_MISSES);

}  // namespace testsupport
