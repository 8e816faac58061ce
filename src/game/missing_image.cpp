#include "game/missing_image.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "game/decoder_limit.hpp"
#include "math/pow2.hpp"

namespace rc {

namespace {

bool fail(const char* fault) {
    std::fprintf(stderr, "%s: %s\n", MISSING_IMAGE_PATH, fault);
    std::fflush(stderr);
    return false;
}

// Tells a folder, an absent or empty file and an image too large for the
// decoder apart from a file that is not an image.
std::string file_fault(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "is a directory";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "cannot open the file";
    unsigned char head[PNG_HEADER_BYTES];
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n == 0) return "the file is empty";
    PngHeader header;
    if (read_png_header(head, n, header)) {
        std::string fault = decoder_size_fault(header);
        if (!fault.empty()) return fault;
    }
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
    if (img.data == nullptr) return fail(file_fault(path).c_str());
    if (img.width <= 0 || img.height <= 0) {
        UnloadImage(img);
        return fail("the image is empty");
    }
    if (!is_power_of_two(img.width) || !is_power_of_two(img.height)) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "width and height must be powers of two, not %d x %d", img.width,
                      img.height);
        UnloadImage(img);
        return fail(msg);
    }
    if (img.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) ImageFormat(&img, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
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
