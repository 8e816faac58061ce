// libFuzzer target for the replay script reader. Every input must end in one
// of two ways: it is refused with a single line "fuzz:LINE: what is wrong"
// (LINE a line of the input) and nothing parsed, or it is accepted, holds only
// what a script can say, and its first frames run through the game with
// status 0. Anything else aborts, which the fuzzer reports with the input.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <raylib.h>

#include "replay/replay.hpp"
#include "main/script.hpp"

namespace {

std::FILE* trace_sink = nullptr;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_script: %s: %s\n", what, detail.c_str());
    std::abort();
}

size_t line_count(std::string_view text) {
    size_t n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

void check_refusal(std::string_view text, const std::string& error, const replay::Script& script) {
    if (!script.frames.empty()) broken("a refused script kept frames", error);
    const std::string prefix = "fuzz:";
    if (error.compare(0, prefix.size(), prefix) != 0) broken("error does not name the script", error);
    size_t i = prefix.size(), digits = 0;
    size_t line = 0;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') {
        line = line * 10 + static_cast<size_t>(error[i] - '0');
        ++i, ++digits;
    }
    if (digits == 0 || line == 0 || line > line_count(text)) broken("error names no line of the input", error);
    if (error.compare(i, 2, ": ") != 0 || error.size() <= i + 2) broken("error has no fault after the line", error);
    for (unsigned char c : error)
        if (c < 0x20 || c >= 0x7f) broken("error is not one printable line", error);
}

bool known_key(int k) {
    switch (k) {
        case KEY_W: case KEY_A: case KEY_S: case KEY_D:
        case KEY_LEFT_ALT: case KEY_RIGHT_ALT: case KEY_SPACE: return true;
    }
    return false;
}

void check_accepted(const replay::Script& script) {
    for (const replay::FrameLine& f : script.frames) {
        if (!std::isfinite(f.dt)) broken("a frame time is not finite", std::to_string(f.dt));
        for (size_t i = 0; i < f.keys.size(); ++i) {
            if (!known_key(f.keys[i])) broken("an unknown key was accepted", std::to_string(f.keys[i]));
            for (size_t j = 0; j < i; ++j)
                if (f.keys[i] == f.keys[j]) broken("a key was accepted twice", std::to_string(f.keys[i]));
        }
        for (const replay::Command& c : f.before) {
            using K = replay::Command::Kind;
            bool finite = true;
            if (c.kind == K::POSE)
                finite = std::isfinite(c.pose.x) && std::isfinite(c.pose.y) && std::isfinite(c.pose.dir) &&
                         std::isfinite(c.pose.plane_x) && std::isfinite(c.pose.plane_y);
            if (c.kind == K::SPAWN)
                finite = std::isfinite(c.spawn.x) && std::isfinite(c.spawn.y) && std::isfinite(c.spawn.w) &&
                         std::isfinite(c.spawn.h) && std::isfinite(c.spawn.uv_x) && std::isfinite(c.spawn.uv_y);
            if (!finite) broken("a number that is not finite was accepted", "");
            if (c.kind == K::CELL && (c.cell.x < 0 || c.cell.x > 29 || c.cell.y < 0 || c.cell.y > 29))
                broken("a cell outside the map was accepted", std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (access("assets/missing.png", R_OK) != 0) {
        std::fprintf(stderr, "fuzz_script: run me from a folder holding assets/missing.png\n");
        std::exit(1);
    }
    // The game's own lines would drown the fuzzer's.
    if (!std::freopen("/dev/null", "w", stdout)) std::exit(1);
    trace_sink = std::fopen("/dev/null", "wb");
    return trace_sink ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    replay::Script script;
    std::string error;
    if (!replay::parse_script(text, "fuzz", script, error)) {
        check_refusal(text, error, script);
        return 0;
    }
    check_accepted(script);
    if (script.frames.empty()) return 0;
    // A few frames take the commands through the game; more would only slow
    // the fuzzer down without reaching more of the reader.
    if (script.frames.size() > 3) script.frames.resize(3);
    replay::Options options;
    options.trace = trace_sink;
    int status = replay::run_replay(script, options);
    if (status != 0) broken("an accepted script did not run", "status " + std::to_string(status));
    return 0;
}
