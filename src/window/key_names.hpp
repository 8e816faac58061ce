// Key names as a settings file writes them ("W", "UP", "LEFT_ALT", "MOUSE_LEFT")
// and the graphics library's codes. Mouse buttons take codes of their own
// above every key's, so that one list of codes holds both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rc {

inline constexpr int MOUSE_CODE_BASE = 1000;

// The code of a name (any letter case), or nothing for an unknown name.
std::optional<int> key_code_named(std::string_view name);
// The name of a code, as a settings file writes it; "?" for an unknown code.
std::string key_name(int code);

inline bool is_mouse_code(int code) { return code >= MOUSE_CODE_BASE; }

}  // namespace rc
