// A JSON file read into the library's tree of values, within bounds: arrays
// and objects nest at most MAX_JSON_DEPTH deep, the tree holds at most
// MAX_JSON_VALUES values, and a layer's "data" list of global tile IDs is
// kept in 4 bytes an ID (a binary value, which no JSON text can give), not in
// the library's 16 bytes and more a value.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace rc {

inline constexpr int MAX_JSON_DEPTH = 64;
inline constexpr int64_t MAX_JSON_VALUES = int64_t{1} << 22;

// The subtypes of a "data" list kept as a binary value: JSON_TILE_IDS holds
// each ID as 4 bytes, little-endian; JSON_NOT_TILE_IDS, for a list holding
// anything else, the index of the first such item and the number of items,
// 8 bytes each, then that item as written (cut short at 40 bytes).
inline constexpr uint8_t JSON_TILE_IDS = 0, JSON_NOT_TILE_IDS = 1;

// The little-endian number of `bytes` bytes at p.
uint64_t json_little_endian(const uint8_t* p, int bytes);

// Parses text; on a fault, error is "NAME:LINE: why" ("not readable JSON",
// "too deeply nested ...") or "NAME: larger than the limit of ...".
bool parse_json_tree(const std::string& text, const std::string& name, nlohmann::json& out,
                     std::string& error);

}  // namespace rc
