#include "main/missing_image.hpp"

#include <cstdio>

#include "math/pow2.hpp"

namespace rc {

namespace {

bool fail(const char* fault) {
    std::fprintf(stderr, "%s: %s\n", MISSING_IMAGE_PATH, fault);
    std::fflush(stderr);
    return false;
}

// Tells an absent or empty file apart from one that is not an image.
const char* file_fault() {
    std::FILE* f = std::fopen(MISSING_IMAGE_PATH, "rb");
    if (!f) return "cannot open the file";
    int c = std::fgetc(f);
    std::fclose(f);
    if (c == EOF) return "the file is empty";
    return "not a readable image";
}

}  // namespace

bool load_missing_image(Image& out) {
    Image img = LoadImage(MISSING_IMAGE_PATH);
    if (img.data == nullptr) return fail(file_fault());
    if (img.width <= 0 || img.height <= 0) {
        UnloadImage(img);
        return fail("the image is empty");
    }
    if (!is_power_of_two(img.width) || !is_power_of_two(img.height)) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "width and height must be powers of two, not %d x %d",
                      img.width, img.height);
        UnloadImage(img);
        return fail(msg);
    }
    if (img.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8)
        ImageFormat(&img, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    if (img.data == nullptr || img.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        UnloadImage(img);
        return fail("its pixel format cannot be converted to 8-bit RGBA");
    }
    out = img;
    return true;
}

}  // namespace rc
