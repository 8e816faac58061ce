// Image decoding for the headless stand-in, the way the graphics library does
// it: the PNG's own channel count decides the pixel format.
#include <raylib.h>

#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#include <stb/stb_image.h>

#include "headless/headless.hpp"

namespace {

// A count outside 1 to 4 gives 0, which channels_for_format also uses for a format it does not
// know.
int format_for_channels(int n) {
    switch (n) {
        case 1: return PIXELFORMAT_UNCOMPRESSED_GRAYSCALE;
        case 2: return PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA;
        case 3: return PIXELFORMAT_UNCOMPRESSED_R8G8B8;
        case 4: return PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    }
    return 0;
}

int channels_for_format(int format) {
    switch (format) {
        case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: return 1;
        case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA: return 2;
        case PIXELFORMAT_UNCOMPRESSED_R8G8B8: return 3;
        case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8: return 4;
    }
    return 0;
}

}  // namespace

namespace {

// Takes over the decoded pixels without copying. Failed decoding arrives as null and leaves as a
// zeroed image, so callers test the data pointer.
Image image_of(unsigned char* data, int w, int h, int n) {
    Image img{};
    if (!data) return img;
    img.data = data;  // stb allocates with malloc, so UnloadImage's free releases it
    img.width = w;
    img.height = h;
    img.mipmaps = 1;
    img.format = format_for_channels(n);
    return img;
}

}  // namespace

Image LoadImage(const char* fileName) {
    headless::log_call("LoadImage");
    int w = 0, h = 0, n = 0;
    // The final 0 asks stb for the file's own channel count, which comes back in n. A fixed number
    // there would convert the pixels while n still named the original count.
    unsigned char* data = stbi_load(fileName, &w, &h, &n, 0);
    return image_of(data, w, h, n);
}

// As the library: only the PNG type is decoded.
Image LoadImageFromMemory(const char* fileType, const unsigned char* fileData, int dataSize) {
    headless::log_call("LoadImageFromMemory");
    if (std::strcmp(fileType, ".png") != 0 && std::strcmp(fileType, ".PNG") != 0) return Image{};
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(fileData, dataSize, &w, &h, &n, 0);
    return image_of(data, w, h, n);
}

// Both only for 8-bit RGBA images, the only kind the game copies or cuts.
Image ImageCopy(Image image) {
    Image out{};
    if (!image.data || image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) return out;
    // Widened before multiplying, so the byte count is not limited to the range of int.
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    out.data = std::malloc(bytes);
    if (!out.data) return Image{};
    std::memcpy(out.data, image.data, bytes);
    out.width = image.width;
    out.height = image.height;
    out.mipmaps = 1;
    out.format = image.format;
    return out;
}

// Fractions are cut off, not rounded. A rectangle that is empty or reaches outside the image gives
// a zeroed image instead of being trimmed to fit.
Image ImageFromImage(Image image, Rectangle rec) {
    Image out{};
    const int x = static_cast<int>(rec.x), y = static_cast<int>(rec.y);
    const int w = static_cast<int>(rec.width), h = static_cast<int>(rec.height);
    if (!image.data || image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 || x < 0 || y < 0 || w <= 0 ||
        h <= 0 || x + w > image.width || y + h > image.height)
        return out;
    out.data = std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (!out.data) return Image{};
    // The rows are packed tightly in the result but lie a full image width apart in the source.
    // Cutting 16 x 16 at (16, 2) from an image 64 wide, row 1 is read from byte (3 * 64 + 16) * 4
    // = 832 and written at byte 64.
    for (int row = 0; row < h; ++row)
        std::memcpy(static_cast<unsigned char*>(out.data) + static_cast<size_t>(row) * w * 4,
                    static_cast<const unsigned char*>(image.data) +
                        (static_cast<size_t>(y + row) * image.width + x) * 4,
                    static_cast<size_t>(w) * 4);
    out.width = w;
    out.height = h;
    out.mipmaps = 1;
    out.format = image.format;
    return out;
}

// Converts only to 8-bit RGBA and reports nothing. On an unsupported format or failed allocation
// the image stays unchanged, so the caller has to look at its format afterwards.
void ImageFormat(Image* image, int newFormat) {
    if (!image || !image->data || image->format == newFormat) return;
    if (newFormat != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) return;
    int n = channels_for_format(image->format);
    if (n == 0) return;
    size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    auto* out = static_cast<unsigned char*>(std::malloc(count * 4));
    if (!out) return;
    const auto* in = static_cast<const unsigned char*>(image->data);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = in + i * n;
        unsigned char* q = out + i * 4;
        // One or two channels mean grey, which is repeated into red, green and blue. Images
        // without an alpha channel become opaque.
        if (n <= 2) {
            q[0] = q[1] = q[2] = p[0];
            q[3] = n == 2 ? p[1] : 255;
        } else {
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = n == 4 ? p[3] : 255;
        }
    }
    // Released only once the new pixels are complete. Any other copy of this Image struct still
    // holds the old pointer and must not be used or unloaded.
    std::free(image->data);
    image->data = out;
    image->format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
}
