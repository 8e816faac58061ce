// The view's size as players and tools write it: "WxH".
#pragma once

#include <string>

#include "model/frame.hpp"

namespace rc {

// "WIDTHxHEIGHT" in decimal digits (an "x" or "X" between), within
// view_size_ok; false, leaving `out` alone, for anything else.
bool parse_view_size(const std::string& text, ViewSize& out);

// "WIDTHxHEIGHT".
std::string view_size_text(ViewSize view);

// How a fault in a size is told: what it must be.
inline constexpr const char* VIEW_SIZE_RULE = "WIDTHxHEIGHT from 160x90 to 7680x4320";

}  // namespace rc
