// How deeply a TOML text nests, told before the TOML library reads it: the
// library goes down dotted keys, table headers and inline arrays and tables
// by recursion, so a small file of many thousands of parts would exhaust the
// stack.
#pragma once

#include <cstdint>
#include <string_view>

namespace rc {

// The deepest a settings file may nest: the parts of a table header, plus
// the parts of a key, plus the arrays and inline tables open around it.
inline constexpr int MAX_TOML_DEPTH = 64;

// The line (from 1) where text first nests deeper than max_depth, or 0. Only
// the structure is looked at: strings and comments are skipped, and a text
// the library would refuse anyway may pass.
int64_t toml_too_deep_line(std::string_view text, int max_depth = MAX_TOML_DEPTH);

}  // namespace rc
