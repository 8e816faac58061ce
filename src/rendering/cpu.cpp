/*
 * Detects AVX2 once and keeps a separate switch that starts at the detected value.
 */
#include "cpu.hpp"

namespace rc {

namespace {
bool detect() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool& enabled_flag() {
    static bool on = detect();
    return on;
}
}  // namespace

bool avx2_available() {
    static const bool available = detect();
    return available;
}

// Asking for AVX2 on a processor without it leaves the switch off.
void set_avx2_enabled(bool on) { enabled_flag() = on && avx2_available(); }

bool avx2_enabled() { return enabled_flag(); }

}  // namespace rc
