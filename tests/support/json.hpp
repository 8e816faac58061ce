// Strict JSON (RFC 8259: no bare NaN or Infinity, no trailing commas, no
// control characters in strings) for the tests that read traces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct Json {
    enum class Kind { OBJECT, ARRAY, STRING, NUMBER, BOOL, NUL } kind = Kind::NUL;
    bool b = false;
    bool integer = false;  // written without a fraction or an exponent
    double num = 0;
    std::string str;                                    // STRING
    std::vector<Json> arr;                              // ARRAY
    std::vector<std::pair<std::string, Json>> members;  // OBJECT, in order

    // The member named key, or item i; throw JsonError when there is none.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t i) const;
    size_t size() const { return kind == Kind::ARRAY ? arr.size() : members.size(); }
};

struct JsonError {
    std::string what;
};

// One JSON value with nothing after it; throws JsonError otherwise.
Json parse_json(std::string_view text);

}  // namespace testsupport
