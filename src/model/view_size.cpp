/*
 * Converts a view size to and from text, writing the caller's size only once both numbers and
 * their range have passed.
 */
#include "model/view_size.hpp"

namespace rc {

namespace {

// Digits only, no sign and no leading zero, below ten thousand.
bool whole_number(const std::string& s, int& out) {
    // Four digits keep n at 9999 or less, so it cannot overflow; "0" itself is refused with the
    // leading zeros.
    if (s.empty() || s.size() > 4 || s[0] == '0') return false;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

}  // namespace

bool parse_view_size(const std::string& text, ViewSize& out) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    ViewSize v;
    // A second x stays in the height's text and is refused there: 800x600x2 leaves "600x2".
    if (!whole_number(text.substr(0, x), v.width) || !whole_number(text.substr(x + 1), v.height))
        return false;
    if (!view_size_ok(v)) return false;
    out = v;
    return true;
}

std::string view_size_text(ViewSize view) {
    return std::to_string(view.width) + "x" + std::to_string(view.height);
}

}  // namespace rc
