/*
 * Copies a name byte by byte, replacing control characters with escapes.
 */
#include "os/shown.hpp"

#include <cstdio>

namespace rc {

std::string shown(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the 0x20 test.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            // Four characters and the terminator: byte 0x1b becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace rc
