// Float-to-integer conversions that saturate instead of being undefined:
// beyond the range gives the nearest end, NaN gives 0. Within range they
// truncate toward zero exactly like a plain cast.
#pragma once

#include <cstdint>

namespace rc {

inline int32_t to_i32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0) return INT32_MAX;
    if (v <= -2147483649.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

inline int32_t to_i32(float v) { return to_i32(static_cast<double>(v)); }

inline int64_t to_i64(double v) {
    if (!(v == v)) return 0;
    if (v >= 9223372036854775808.0) return INT64_MAX;
    if (v < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
}

inline uint64_t to_u64(double v) {
    if (!(v == v) || v <= -1.0) return 0;
    if (v >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(v);
}

}  // namespace rc
