#include "game/display.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <raylib.h>

#include "os/shown.hpp"

namespace rc {

namespace {

constexpr const char* CANNOT_OPEN = "raycaster: cannot open the window: ";

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// raylib's log callback takes no user pointer: while InitWindow runs, this
// points at the place for the first warning or error the library logs.
std::string* first_fault = nullptr;

const char* level_prefix(int level) {
    switch (level) {
        case LOG_TRACE: return "TRACE: ";
        case LOG_DEBUG: return "DEBUG: ";
        case LOG_INFO: return "INFO: ";
        case LOG_WARNING: return "WARNING: ";
        case LOG_ERROR: return "ERROR: ";
        case LOG_FATAL: return "FATAL: ";
    }
    return "";
}

// Writes the line as the library's own log does (standard output, flushed; a
// fatal one ends the program) and keeps the first warning or error.
void log_line(int level, const char* text, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, text, args);
    std::printf("%s%s\n", level_prefix(level), line);
    std::fflush(stdout);
    if (level >= LOG_WARNING && first_fault != nullptr && first_fault->empty()) *first_fault = line;
    if (level == LOG_FATAL) std::exit(EXIT_FAILURE);
}

}  // namespace

bool display_named(const char* program) {
    if (named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER")) return true;
    std::fprintf(stderr,
                 "%sno display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                 "to run without one: xvfb-run -a -s '-screen 0 1600x900x24' %s\n",
                 CANNOT_OPEN, shown(program).c_str());
    return false;
}

bool open_window(int width, int height, const char* title) {
    std::string fault;
    first_fault = &fault;
    SetTraceLogCallback(log_line);
    InitWindow(width, height, title);
    SetTraceLogCallback(nullptr);
    first_fault = nullptr;
    if (IsWindowReady()) return true;
    if (fault.empty()) fault = "the graphics library gave no reason";
    std::fprintf(stderr, "%s%s\n", CANNOT_OPEN, fault.c_str());
    std::fflush(stderr);
    return false;
}

}  // namespace rc
