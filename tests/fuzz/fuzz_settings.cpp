// libFuzzer target for the settings reader. Every input must end in one of
// two ways: it is refused with a single printable line "fuzz:LINE: what is
// wrong" (LINE a line of the input) and the settings left as they were, or it
// is accepted, and reading it again gives the same settings. Anything else
// (a crash, a stack exhausted by nesting, an abort) is reported by the fuzzer
// with the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "window/settings.hpp"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail) {
    fuzz::broken("fuzz_settings", what, detail);
}

using fuzz::line_count;

void check_refusal(std::string_view text, const std::string& error) {
    const std::string prefix = "fuzz:";
    if (error.compare(0, prefix.size(), prefix) != 0) broken("error does not name the file", error);
    size_t i = prefix.size(), digits = 0, line = 0;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9') {
        line = line * 10 + static_cast<size_t>(error[i] - '0');
        ++i, ++digits;
    }
    if (digits == 0 || line > line_count(text)) broken("error names no line of the input", error);
    if (error.compare(i, 2, ": ") != 0 || error.size() <= i + 2)
        broken("error has no fault after the line", error);
    for (char c : error)
        if (c == '\n' || c == '\r') broken("error is more than one line", error);
}

// The settings a text gives, as text: the fields that two readings must share.
std::string summary(const rc::Settings& s) {
    std::string out;
    for (const std::vector<int>& keys : s.keys.keys) {
        for (int k : keys) out += std::to_string(k) + ",";
        out += ";";
    }
    out += std::to_string(s.mouse.turn);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rc::Settings first, second;
    const std::string before = summary(first);
    std::string error, again;
    const bool ok = rc::parse_settings(text, "fuzz", first, error);
    const bool ok_again = rc::parse_settings(text, "fuzz", second, again);
    if (ok != ok_again || error != again) broken("two readings differ", error + " / " + again);
    if (!ok) {
        check_refusal(text, error);
        if (summary(first) != before) broken("a refused file changed the settings", error);
        return 0;
    }
    if (summary(first) != summary(second)) broken("two readings give other settings", "");
    return 0;
}
