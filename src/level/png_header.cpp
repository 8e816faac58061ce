#include "level/png_header.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rc {

namespace {

// stb_image, the decoder of raylib and of our headless stand-in, refuses a
// PNG wider or taller than 2^24 pixels, and one whose decoded samples
// (width x height x channels, a paletted image counted as four) exceed 2^30.
constexpr uint64_t MAX_SIDE = uint64_t{1} << 24;
constexpr uint64_t MAX_DECODED_BYTES = uint64_t{1} << 30;
constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t big_endian_u32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Channels as the decoder counts them for its limit; 0 for an invalid type.
uint64_t decoded_channels(uint8_t colour_type) {
    switch (colour_type) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 4;  // palette, room kept for RGBA
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
    }
    return 0;
}

// The bit depths each colour type allows.
bool depth_allowed(uint8_t colour_type, uint8_t depth) {
    switch (colour_type) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
    }
    return false;
}

}  // namespace

bool read_png_header(const unsigned char* bytes, size_t n, PngHeader& out) {
    if (n < PNG_HEADER_BYTES || std::memcmp(bytes, SIGNATURE, 8) != 0) return false;
    if (big_endian_u32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    out.width = big_endian_u32(bytes + 16);
    out.height = big_endian_u32(bytes + 20);
    out.bit_depth = bytes[24];
    out.colour_type = bytes[25];
    return true;
}

std::string png_header_fault(const unsigned char* bytes, size_t n, PngHeader& out) {
    if (!read_png_header(bytes, n, out)) return "not a PNG image";
    if (out.width == 0 || out.height == 0 || out.width > INT32_MAX || out.height > INT32_MAX)
        return "not a PNG image (its header gives a side of 0 or beyond 2^31 - 1 pixels)";
    if (!depth_allowed(out.colour_type, out.bit_depth))
        return "not a PNG image (its header gives colour type " + std::to_string(out.colour_type) +
               " with bit depth " + std::to_string(out.bit_depth) + ")";
    if (bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1)
        return "not a PNG image (its header gives an unknown compression, filter or interlace method)";
    return "";
}

std::string decoder_size_fault(const PngHeader& h) {
    char msg[192];
    if (h.width > MAX_SIDE || h.height > MAX_SIDE) {
        std::snprintf(msg, sizeof msg,
                      "the image is %u x %u, more than the decoder's limit of %llu pixels a side", h.width,
                      h.height, static_cast<unsigned long long>(MAX_SIDE));
        return msg;
    }
    const uint64_t channels = decoded_channels(h.colour_type);
    const uint64_t bytes = uint64_t{h.width} * h.height * channels;
    if (bytes <= MAX_DECODED_BYTES) return "";
    std::snprintf(msg, sizeof msg,
                  "the image is %u x %u, %llu bytes once decoded (%llu a pixel), more than the "
                  "decoder's limit of 1 GiB",
                  h.width, h.height, static_cast<unsigned long long>(bytes),
                  static_cast<unsigned long long>(channels));
    return msg;
}

}  // namespace rc
