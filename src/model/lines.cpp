/*
 * Writes whole lines to standard output, and passes those given to say on to at most one listener.
 */
#include "model/lines.hpp"

#include <cstdio>

namespace rc {

namespace {

LineListener* listener = nullptr;

}  // namespace

void print_line(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void say(const char* line) {
    print_line(line);
    if (listener) listener->heard(line);
}

void set_line_listener(LineListener* l) { listener = l; }

}  // namespace rc
