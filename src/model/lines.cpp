#include "model/lines.hpp"

#include <cstdio>

namespace rc {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace rc
