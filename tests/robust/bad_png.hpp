// Damaged and odd fallback images, made here byte by byte, and the table of
// what the game must do with each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace badpng {

struct Case {
    const char* name;
    // True when the game converts the file and runs; false when it must stop
    // with exactly one line on standard error and exit status 1.
    bool loads;
    // The fault as our loader names it after "assets/missing.png: ", for the
    // cases that stop.
    const char* fault;
};

const std::vector<Case>& cases();
const Case* find_case(const std::string& name);

// The file's bytes; "absent" has none and makes no file, the special cases
// (a folder, a FIFO, a socket, a link to a device) are not files of bytes
// (false is returned for all of them).
bool case_bytes(const std::string& name, std::string& bytes);
bool case_is_special(const std::string& name);
// Makes the special case's thing at path (removing a file there first).
bool make_special_case(const std::string& name, const std::string& path);

// For a case that loads: an 8-bit RGBA PNG of exactly the pixels the game sees
// once it has converted the case's file. False for the other cases.
bool equivalent_rgba_bytes(const std::string& name, std::string& bytes);

// A PNG of one image: raw holds the unfiltered rows (width * channels * depth / 8
// bytes each, rounded up), without filter bytes. plte and trns are written when
// not empty.
std::string encode_png(uint32_t width, uint32_t height, uint8_t colour_type, uint8_t bit_depth,
                       const std::vector<uint8_t>& raw, const std::vector<uint8_t>& plte = {},
                       const std::vector<uint8_t>& trns = {});

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t n);

}  // namespace badpng
