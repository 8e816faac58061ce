// Checks replay trace lines: strict JSON (RFC 8259: no bare NaN or Infinity,
// no trailing commas, no control characters in strings) with the keys, key
// order and shapes of the trace format. Fast enough to keep up with the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace robust {

// Checks one line (without its newline) as the trace object of frame `frame`.
// Returns an empty string when it is right, otherwise what is wrong. Sets
// nonfinite when a position or velocity in it is "NaN", "Infinity" or
// "-Infinity".
std::string check_trace_line(std::string_view line, uint64_t frame, bool& nonfinite);

// Only the JSON: empty when text is one JSON value with nothing after it.
std::string check_json(std::string_view text);

}  // namespace robust
