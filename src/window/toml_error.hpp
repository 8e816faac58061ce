// A settings file's syntax fault in words a player can act on. The TOML
// reader's own descriptions ("Error while parsing key-value pair: expected
// '=', saw 't'") name its grammar, not what to change in the file.
#pragma once

#include <string>
#include <string_view>

namespace rc {

// What is wrong, for the reader's description of a fault: plain words for the
// common faults, the reader's own words (without its "Error while parsing")
// for the rest.
std::string plain_toml_error(std::string_view description);

}  // namespace rc
