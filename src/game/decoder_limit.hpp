// The image decoder's size limits, told from a PNG's own header: the decoder
// refuses such a file with no reason that raylib passes on, so the fallback
// image's loader reads the header itself to name the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rc {

struct PngHeader {
    uint32_t width = 0, height = 0;
    uint8_t bit_depth = 0, colour_type = 0;
};

// Bytes from the start of a PNG file up to the end of its IHDR data.
inline constexpr size_t PNG_HEADER_BYTES = 8 + 8 + 13;

// Reads the signature and the leading IHDR chunk; false when the bytes do not
// start that way.
bool read_png_header(const unsigned char* bytes, size_t n, PngHeader& out);

// The fault for an image the decoder refuses for its size, or "" when the
// header is within the limits (or not one the decoder would read at all).
std::string decoder_size_fault(const PngHeader& header);

}  // namespace rc
