// The fallback image, read once at start-up.
#pragma once

#include <string>

#include <raylib.h>

namespace rc {

inline constexpr const char* MISSING_IMAGE_PATH = "assets/missing.png";

// Loads the fallback image as 8-bit RGBA with power-of-two sides: the start
// folder's assets/missing.png, or, only where no such file exists there and
// installed_dir is given, installed_dir/missing.png. On failure writes one line
// naming assets/missing.png and the fault to standard error and returns false.
bool load_missing_image(Image& out, const std::string& installed_dir = {});

// The data folder of an installed game: <folder of this executable>/../share/raycaster,
// so that any installation prefix works. Empty when the executable cannot be found.
std::string installed_data_dir();

}  // namespace rc
