// A tile layer's data as a map file stores it: CSV text, base64 text, and
// base64 of zlib, gzip or zstd streams of little-endian 32-bit global tile IDs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

// Global tile IDs keep the editor's flip flags in their top four bits.
inline constexpr uint32_t GID_FLAGS = 0xF0000000u;
inline uint32_t tile_of(uint32_t gid) { return gid & ~GID_FLAGS; }

// Each reads exactly `count` IDs into out or gives false with error saying
// what is wrong (too few or too many, a bad character, a cut stream).
// decode_csv names a bad cell as "cell (x, y)" of a layer `width` cells wide
// and, given breaks, keeps at each line break the index of the cell after
// it: on a fault, breaks holds the line breaks before it.
bool decode_csv(std::string_view text, size_t width, size_t count, std::vector<uint32_t>& out,
                std::string& error, std::vector<uint32_t>* breaks = nullptr);
bool decode_base64(std::string_view text, std::vector<uint8_t>& out, std::string& error);
// compression: "" (none), "zlib", "gzip" or "zstd".
bool decode_ids(const std::vector<uint8_t>& bytes, std::string_view compression, size_t count,
                std::vector<uint32_t>& out, std::string& error);

}  // namespace rc
