/*
 * Writes lines to standard output and passes them on to at most one listener.
 */
#include "model/lines.hpp"

#include <cstdio>

namespace rc {

namespace {

LineListener* listener = nullptr;

}  // namespace

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // Runs after the flush, so the line is already out.
    if (listener) listener->heard(line);
}

void set_line_listener(LineListener* l) { listener = l; }

}  // namespace rc
