/*
 * Checks, decodes and converts an image, with why as the running state: any text in it ends the
 * call before raylib sees the bytes.
 */
#include "level/png_image.hpp"

#include <raylib.h>

#include <climits>

namespace rc {

bool decode_png(const unsigned char* bytes, size_t n, PngSizeCheck size_check, Image& out, std::string& why) {
    PngHeader header;
    why = png_header_fault(bytes, n, header);
    if (why.empty()) why = size_check(header);
    // LoadImageFromMemory takes an int length, so a longer buffer is refused before the cast.
    if (why.empty() && n > static_cast<size_t>(INT_MAX)) why = "not a readable PNG image";
    if (!why.empty()) return false;
    out = LoadImageFromMemory(".png", bytes, static_cast<int>(n));
    if (out.data == nullptr || out.width <= 0 || out.height <= 0) {
        if (out.data) UnloadImage(out);
        // The pixels are already freed, so out is emptied and keeps no dangling pointer.
        out = Image{};
        why = "not a readable PNG image";
        return false;
    }
    if (out.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) ImageFormat(&out, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    if (out.data == nullptr || out.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        if (out.data) UnloadImage(out);
        out = Image{};
        why = "its pixel format cannot be converted to 8-bit RGBA";
        return false;
    }
    return true;
}

}  // namespace rc
