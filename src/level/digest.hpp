// SHA-256, which names a version of a level.
#pragma once

#include <cstddef>
#include <string>

namespace rc {

// The SHA-256 of n bytes, as 64 lowercase hexadecimal digits.
std::string sha256_hex(const void* data, size_t n);

}  // namespace rc
