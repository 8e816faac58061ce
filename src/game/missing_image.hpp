// The fallback image, read once at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <raylib.h>

namespace rc {

inline constexpr const char* MISSING_IMAGE_PATH = "assets/missing.png";

// Loads the fallback image as 8-bit RGBA with power-of-two sides: the start
// folder's assets/missing.png, or, only where no such file exists there, the
// first of the elsewhere files that exists. On failure writes one line to
// standard error and returns false: the file read and its fault, or, where no
// place has the file, assets/missing.png and every place looked.
bool load_missing_image(Image& out, const std::vector<std::string>& elsewhere = {});

// The game's places after the start folder: beside the program (a build tree
// has a copy there), then an installed game's data folder, <folder of this
// executable>/../share/raycaster, so that any installation prefix works, or,
// for a program in a folder named games (the Debian package's /usr/games),
// ../share/games/raycaster. Empty when the executable cannot be found.
std::vector<std::string> fallback_image_paths();
// The same for a program in program_dir, a path with no symbolic links.
std::vector<std::string> fallback_image_paths(const std::filesystem::path& program_dir);

}  // namespace rc
