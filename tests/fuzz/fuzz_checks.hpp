// What the fuzz targets share: the abort that reports an input, and the
// number of lines a text has, which a refusal's line must be within.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void broken(const char* target, const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s: %s\n", target, what, detail.c_str());
    std::abort();
}

inline size_t line_count(std::string_view text) {
    size_t n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace fuzz
