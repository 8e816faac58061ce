#include "game/missing_image.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "level/png_image.hpp"
#include "math/pow2.hpp"
#include "os/input_file.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

bool fail(const std::string& file, const std::string& fault) {
    std::fprintf(stderr, "%s: %s\n", shown(file).c_str(), shown(fault).c_str());
    std::fflush(stderr);
    return false;
}

// A folder, and a FIFO, a device or a socket (which are refused unread, so
// that none can stop the game), apart from a file that cannot be opened.
std::string open_fault(int err, const std::string& reason) {
    if (err == EISDIR) return "is a directory";
    if (err == EINVAL) return reason;
    return "cannot open the file";
}

// Only a place with no such file at all hands over to the next: a file that is
// there but damaged or unreadable is reported as it is.
bool absent(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string start_folder_file() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? MISSING_IMAGE_PATH : (cwd / MISSING_IMAGE_PATH).string();
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& places) {
    std::string text;
    for (size_t i = 0; i < places.size(); ++i) {
        if (i > 0) text += i + 1 == places.size() ? " and " : ", ";
        text += places[i];
    }
    return text;
}

bool load_file(Image& out, const std::string& path, const std::string& shown) {
    // Read here, and decoded from memory: the decoder would open the name
    // itself, and wait for good on a FIFO.
    std::vector<unsigned char> file;
    std::string reason;
    if (!read_input_file(path, file, reason)) return fail(shown, open_fault(errno, reason));
    if (file.empty()) return fail(shown, "the file is empty");
    Image img{};
    std::string why;
    if (!decode_png(file.data(), file.size(), decoder_size_fault, img, why)) return fail(shown, why);
    if (!is_power_of_two(img.width) || !is_power_of_two(img.height)) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "width and height must be powers of two, not %d x %d", img.width,
                      img.height);
        UnloadImage(img);
        return fail(shown, msg);
    }
    out = img;
    return true;
}

}  // namespace

bool load_missing_image(Image& out, const std::vector<std::string>& elsewhere) {
    if (elsewhere.empty() || !absent(MISSING_IMAGE_PATH))
        return load_file(out, MISSING_IMAGE_PATH, MISSING_IMAGE_PATH);
    for (const std::string& path : elsewhere)
        if (!absent(path)) return load_file(out, path, path);
    std::vector<std::string> places{start_folder_file()};
    places.insert(places.end(), elsewhere.begin(), elsewhere.end());
    return fail(MISSING_IMAGE_PATH, "not found; looked for " + listed(places));
}

std::vector<std::string> fallback_image_paths(const std::filesystem::path& program_dir) {
    // Debian's games go in games/ with their data in share/games/.
    const char* data = program_dir.filename() == "games" ? "../share/games/raycaster/missing.png"
                                                         : "../share/raycaster/missing.png";
    return {(program_dir / MISSING_IMAGE_PATH).string(), (program_dir / data).lexically_normal().string()};
}

std::vector<std::string> fallback_image_paths() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    // The link is the resolved path, so taking ".." lexically stays true to it.
    return fallback_image_paths(
        std::filesystem::path(std::string(exe, static_cast<size_t>(n))).parent_path());
}

}  // namespace rc
