// A PNG's own header, read before any decoder sees the file: the decoder
// would take any image format it knows whatever the name says, and any size
// a header claims, so every image either program reads is first held to
// being a PNG with a valid header, and to a size.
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

// "" for a file that starts as a PNG must: the signature, then an IHDR chunk
// of 13 bytes whose sides are above 0, whose bit depth is one its colour type
// allows and whose methods are the standard's; else "not a PNG image" and
// what is wrong.
std::string png_header_fault(const unsigned char* bytes, size_t n, PngHeader& out);

// The fault for an image the decoder refuses for its size, or "" when the
// header is within the limits (or not one the decoder would read at all).
std::string decoder_size_fault(const PngHeader& header);

}  // namespace rc
