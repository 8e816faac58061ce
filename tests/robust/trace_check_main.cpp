// robust-trace-check TRACE FRAMES [PID MEM_AT]
// Reads a replay trace (a file or a FIFO the game is writing) and checks every
// line with check_trace_line, expecting exactly FRAMES lines. With PID and
// MEM_AT, reads the peak memory (VmHWM) of process PID right after line MEM_AT
// and, if the process is still there, after the last line (-1 where it could not).
// Prints one JSON summary line; on a fault, names the line on standard error
// and exits with status 1.
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "robust/trace_check.hpp"

namespace {

long vm_hwm_kib(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/status", pid);
    std::FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: robust-trace-check TRACE FRAMES [PID MEM_AT]\n");
        return 2;
    }
    unsigned long long frames = std::strtoull(argv[2], nullptr, 10);
    long pid = argc == 5 ? std::strtol(argv[3], nullptr, 10) : 0;
    unsigned long long mem_at = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 0;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "robust-trace-check: cannot open '%s'\n", argv[1]);
        return 2;
    }
    char* buf = nullptr;
    size_t cap = 0;
    ssize_t n;
    unsigned long long frame = 0, nonfinite_frames = 0;
    long hwm = -1, hwm_last = -1;
    std::string fault;
    while ((n = getline(&buf, &cap, in)) > 0) {
        ++frame;
        if (buf[n - 1] != '\n') {
            fault = "cut off";
            break;
        }
        bool nonfinite = false;
        fault = robust::check_trace_line(std::string_view(buf, static_cast<size_t>(n - 1)), frame, nonfinite);
        if (!fault.empty()) break;
        nonfinite_frames += nonfinite;
        if (pid && frame == mem_at) hwm = vm_hwm_kib(pid);
        if (pid && frame == frames) hwm_last = vm_hwm_kib(pid);
    }
    std::free(buf);
    std::fclose(in);
    if (!fault.empty()) {
        std::fprintf(stderr, "trace line %llu: %s\n", frame, fault.c_str());
        return 1;
    }
    std::printf(
        "{\"frames\": %llu, \"nonfinite_frames\": %llu, \"hwm_kib_at_mem_at\": %ld, "
        "\"hwm_kib_at_last_line\": %ld}\n",
        frame, nonfinite_frames, hwm, hwm_last);
    if (frame != frames) {
        std::fprintf(stderr, "%llu trace lines for %llu frames\n", frame, frames);
        return 1;
    }
    return 0;
}
