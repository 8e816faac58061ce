#include "main/missing_image.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
const char* file_fault(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "cannot open the file";
    int c = std::fgetc(f);
    std::fclose(f);
    if (c == EOF) return "the file is empty";
    return "not a readable image";
}

// Only a start folder with no such file at all hands over to the installed
// one: a file that is there but damaged or unreadable is reported as it is.
std::string image_path(const std::string& installed_dir) {
    struct stat st;
    bool absent = stat(MISSING_IMAGE_PATH, &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
    if (!absent || installed_dir.empty()) return MISSING_IMAGE_PATH;
    return installed_dir + "/missing.png";
}

}  // namespace

bool load_missing_image(Image& out, const std::string& installed_dir) {
    const std::string path = image_path(installed_dir);
    Image img = LoadImage(path.c_str());
    if (img.data == nullptr) return fail(file_fault(path));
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

std::string installed_data_dir() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::string dir(exe, static_cast<size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    return dir + "../share/raycaster";
}

}  // namespace rc
