/*
 * Turns strict JSON text into a tree of Json values and looks up members and items in it.
 * parse_json runs a recursive-descent Parser with a single cursor that moves forward; value picks
 * a branch from the next character and calls itself for the contents of objects and arrays. An
 * error throws JsonError with the cursor's byte offset, so no partial tree gets out. Strings are
 * limited to ASCII, nesting is bounded, and numbers must fit a double.
 */
#include "support/json.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace testsupport {

namespace {

// Works on a view, so the text must outlive the parser. The cursor is not rewound, so each text
// needs a new Parser.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Json document() {
        Json v = value(0);
        space();
        if (i_ != s_.size()) fail("text after the value");
        return v;
    }

private:
    // The offset counts from 0 and may lie just past the culprit, since string() steps over a
    // character before judging it.
    [[noreturn]] void fail(const std::string& what) {
        throw JsonError{what + " at byte " + std::to_string(i_)};
    }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Skips white space even when it returns false, so it can test for an optional token.
    bool eat(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    void expect(char c) {
        if (!eat(c)) fail(std::string("expected '") + c + "'");
    }
    // substr stops at the end of the text, so a cut-off "tru" compares unequal instead of reading
    // past the end. In "truex" the word matches, and the leftover x fails at whatever the caller
    // expects next.
    void literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) fail("bad literal");
        i_ += word.size();
    }

    Json value(int depth) {
        // Bounds the recursion. The root is depth 0, so 65 nested brackets pass and the 66th
        // fails.
        if (depth > 64) fail("nested too deeply");
        space();
        if (i_ >= s_.size()) fail("unexpected end");
        Json v;
        char c = s_[i_];
        if (c == '{') {
            ++i_;
            v.kind = Json::Kind::OBJECT;
            // The empty object is handled apart because the loop demands a key after the brace and
            // after each comma, which is also what rejects a trailing comma.
            if (eat('}')) return v;
            do {
                space();
                if (i_ >= s_.size() || s_[i_] != '"') fail("expected a key");
                std::string key = string();
                expect(':');
                // Duplicate keys are kept in order; lookup by name finds the first.
                v.members.emplace_back(std::move(key), value(depth + 1));
            } while (eat(','));
            expect('}');
        } else if (c == '[') {
            ++i_;
            v.kind = Json::Kind::ARRAY;
            if (eat(']')) return v;
            // A comma must be followed by a value, so "[1,]" fails on the closing bracket.
            do v.arr.push_back(value(depth + 1));
            while (eat(','));
            expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::STRING;
            v.str = string();
        } else if (c == 't') {
            literal("true");
            v.kind = Json::Kind::BOOL;
            v.b = true;
        } else if (c == 'f') {
            literal("false");
            v.kind = Json::Kind::BOOL;
        } else if (c == 'n') {
            // Nothing to set: a new Json already has kind NUL.
            literal("null");
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number(v);
        } else {
            fail(std::string("unexpected '") + (c >= 0x20 && c < 0x7f ? c : '?') + "'");
        }
        return v;
    }

    // Expects the cursor on the opening quote and leaves it just past the closing one.
    std::string string() {
        ++i_;  // the opening quote
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return out;
            if (c < 0x20) fail("control character in a string");
            if (c >= 0x80) fail("non-ASCII byte");  // the trace is plain ASCII
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) fail("unterminated escape");
            char e = s_[i_++];
            switch (e) {
                case '"':
                case '\\':
                case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_])))
                            fail("bad \\u escape");
                    out += '?';
                    break;
                default: fail("bad escape");
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Scans by the JSON grammar first, because from_chars is laxer and would take "01" or "1.".
    // Expects the cursor on a minus sign or a digit.
    void number(Json& v) {
        size_t start = i_;
        if (s_[i_] == '-') ++i_;
        // A leading zero ends the whole part, so "012" is read as 0 and the leftover "12" fails in
        // the caller.
        if (i_ < s_.size() && s_[i_] == '0') {
            ++i_;
        } else if (i_ < s_.size() && digit(s_[i_])) {
            while (i_ < s_.size() && digit(s_[i_])) ++i_;
        } else {
            fail("bad number");
        }
        bool integer = true;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            integer = false;
            if (i_ >= s_.size() || !digit(s_[i_])) fail("bad fraction");
            while (i_ < s_.size() && digit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            integer = false;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ >= s_.size() || !digit(s_[i_])) fail("bad exponent");
            while (i_ < s_.size() && digit(s_[i_])) ++i_;
        }
        v.kind = Json::Kind::NUMBER;
        v.integer = integer;
        // from_chars ignores the locale, so the decimal point is a dot everywhere. It must consume
        // exactly the scanned text; 1e999 comes back as out of range.
        auto r = std::from_chars(s_.data() + start, s_.data() + i_, v.num);
        if (r.ec == std::errc::result_out_of_range) fail("number beyond the double range");
        if (r.ec != std::errc() || r.ptr != s_.data() + i_) fail("bad number");
        // Valid JSON, but the trace writes only finite doubles.
        if (!std::isfinite(v.num)) fail("number beyond the double range");
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

// A linear search. A value that is not an object has no members, so it throws as well.
const Json& Json::operator[](const std::string& key) const {
    for (const auto& [name, value] : members)
        if (name == key) return value;
    throw JsonError{"no key " + key};
}

const Json& Json::operator[](size_t i) const {
    if (i >= arr.size()) throw JsonError{"no item " + std::to_string(i)};
    return arr[i];
}

Json parse_json(std::string_view text) { return Parser(text).document(); }

}  // namespace testsupport
