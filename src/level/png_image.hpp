// The one way either program decodes an image file: its header is checked
// first (level/png_header.hpp), so the game, whose graphics library would
// decode a GIF or a BMP named .png, and the replay tool, whose decoder reads
// PNG alone, take and refuse exactly the same files.
#pragma once

#include <cstddef>
#include <string>

#include "level/png_header.hpp"
#include "model/assets.hpp"  // the Image record

namespace rc {

// The fault of a header too large for its reader, or "".
using PngSizeCheck = std::string (*)(const PngHeader&);

// Decodes a PNG file's bytes to 8-bit RGBA. False with why: "not a PNG
// image", what size_check says, "not a readable PNG image" (damaged, cut
// short, or more than the memory left), or a format that cannot be converted.
bool decode_png(const unsigned char* bytes, size_t n, PngSizeCheck size_check, Image& out, std::string& why);

}  // namespace rc
