// Screenshot files: screenshot-NNN.png in a folder, never one that exists.
#pragma once

#include <cstddef>
#include <string>

namespace rc {

// "screenshot-001.png" for 1; more digits past 999.
std::string screenshot_name(int number);

// Writes the bytes to the first screenshot name from number `next` on that no
// file has yet (each name is created only if it does not exist, so nothing is
// ever replaced), then sets next past it. On a fault, error holds the line to
// show, naming the file and the reason, and no file is left behind.
bool save_screenshot_file(const std::string& folder, int& next, const unsigned char* data, size_t size,
                          std::string& written, std::string& error);

}  // namespace rc
