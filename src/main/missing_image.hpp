// The fallback image, read once at start-up.
#pragma once

#include <raylib.h>

namespace rc {

inline constexpr const char* MISSING_IMAGE_PATH = "assets/missing.png";

// Loads the fallback image as 8-bit RGBA with power-of-two sides. On failure
// writes one line naming the file and the fault to standard error and returns false.
bool load_missing_image(Image& out);

}  // namespace rc
