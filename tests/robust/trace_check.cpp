#include "trace_check.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace robust {

namespace {

struct Value {
    enum class Type { OBJECT, ARRAY, STRING, NUMBER, BOOL, NUL } type = Type::NUL;
    bool boolean = false;
    bool integer = false;  // written without a fraction or an exponent
    double number = 0;
    std::string text;                                    // STRING
    std::vector<Value> items;                            // ARRAY
    std::vector<std::pair<std::string, Value>> members;  // OBJECT, in order
};

struct Fault {
    std::string what;
};

class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Value document() {
        Value v = value(0);
        space();
        if (i_ != s_.size()) fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        throw Fault{what + " at byte " + std::to_string(i_)};
    }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    bool eat(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    void expect(char c) {
        if (!eat(c)) fail(std::string("expected '") + c + "'");
    }
    void literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) fail("bad literal");
        i_ += word.size();
    }

    Value value(int depth) {
        if (depth > 64) fail("nested too deeply");
        space();
        if (i_ >= s_.size()) fail("unexpected end");
        Value v;
        char c = s_[i_];
        if (c == '{') {
            ++i_;
            v.type = Value::Type::OBJECT;
            if (eat('}')) return v;
            do {
                space();
                if (i_ >= s_.size() || s_[i_] != '"') fail("expected a key");
                std::string key = string();
                expect(':');
                v.members.emplace_back(std::move(key), value(depth + 1));
            } while (eat(','));
            expect('}');
        } else if (c == '[') {
            ++i_;
            v.type = Value::Type::ARRAY;
            if (eat(']')) return v;
            do v.items.push_back(value(depth + 1));
            while (eat(','));
            expect(']');
        } else if (c == '"') {
            v.type = Value::Type::STRING;
            v.text = string();
        } else if (c == 't') {
            literal("true");
            v.type = Value::Type::BOOL;
            v.boolean = true;
        } else if (c == 'f') {
            literal("false");
            v.type = Value::Type::BOOL;
        } else if (c == 'n') {
            literal("null");
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number(v);
        } else {
            fail(std::string("unexpected '") + (c >= 0x20 && c < 0x7f ? c : '?') + "'");
        }
        return v;
    }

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
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_]))) fail("bad \\u escape");
                    out += '?';
                    break;
                default: fail("bad escape");
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    void number(Value& v) {
        size_t start = i_;
        if (s_[i_] == '-') ++i_;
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
        v.type = Value::Type::NUMBER;
        v.integer = integer;
        auto r = std::from_chars(s_.data() + start, s_.data() + i_, v.number);
        if (r.ec == std::errc::result_out_of_range) fail("number beyond the double range");
        if (r.ec != std::errc() || r.ptr != s_.data() + i_) fail("bad number");
        // Valid JSON, but the trace writes only finite doubles.
        if (!std::isfinite(v.number)) fail("number beyond the double range");
    }

    std::string_view s_;
    size_t i_ = 0;
};

// ---- the trace format ------------------------------------------------------

using T = Value::Type;

[[noreturn]] void bad(const std::string& what) { throw Fault{what}; }

const Value& member(const Value& obj, size_t index, const char* key, const char* where) {
    if (obj.members.size() <= index || obj.members[index].first != key)
        bad(std::string(where) + ": expected key \"" + key + "\" in place " + std::to_string(index + 1));
    return obj.members[index].second;
}

void keys(const Value& obj, std::initializer_list<const char*> names, const char* where) {
    if (obj.type != T::OBJECT) bad(std::string(where) + " is not an object");
    size_t i = 0;
    for (const char* n : names) member(obj, i++, n, where);
    if (obj.members.size() != names.size()) bad(std::string(where) + ": extra keys");
}

// A number, or one of the strings the trace writes for the non-finite ones.
bool number_like(const Value& v, bool& nonfinite) {
    if (v.type == T::NUMBER) return true;
    if (v.type == T::STRING && (v.text == "NaN" || v.text == "Infinity" || v.text == "-Infinity")) {
        nonfinite = true;
        return true;
    }
    return false;
}

void scalar(const Value& v, const char* what, bool& nonfinite) {
    if (!number_like(v, nonfinite)) bad(std::string(what) + " is not a number");
}

void pair(const Value& v, const char* what, bool& nonfinite) {
    if (v.type != T::ARRAY || v.items.size() != 2) bad(std::string(what) + " is not a pair");
    for (const Value& c : v.items) scalar(c, what, nonfinite);
}

bool whole_in(const Value& v, double lo, double hi) {
    return v.type == T::NUMBER && v.integer && v.number >= lo && v.number <= hi;
}

void check_frame(const Value& root, uint64_t frame, bool& nonfinite) {
    keys(root, {"frame", "time", "player", "draw_minimap", "entities", "occupied_cells", "draws"}, "frame object");
    const auto& m = root.members;
    if (!whole_in(m[0].second, 0, 1e19) || m[0].second.number != static_cast<double>(frame))
        bad("\"frame\" is not " + std::to_string(frame));
    if (!whole_in(m[1].second, 0, 1e19) || m[1].second.number != static_cast<double>(frame))
        bad("\"time\" is not " + std::to_string(frame));

    const Value& p = m[2].second;
    keys(p, {"pos", "vel", "dir", "dir_vel", "camera_plane", "gun"}, "player");
    bool player_nonfinite = false;
    pair(p.members[0].second, "player pos", player_nonfinite);
    pair(p.members[1].second, "player vel", player_nonfinite);
    bool ignored = false;
    scalar(p.members[2].second, "player dir", ignored);
    scalar(p.members[3].second, "player dir_vel", ignored);
    pair(p.members[4].second, "player camera_plane", player_nonfinite);
    if (!whole_in(p.members[5].second, -2147483648.0, 2147483647.0)) bad("player gun is not an int32");
    if (m[3].second.type != T::BOOL) bad("draw_minimap is not a boolean");

    const Value& ents = m[4].second;
    if (ents.type != T::ARRAY) bad("entities is not an array");
    bool entity_nonfinite = false;
    for (const Value& e : ents.items) {
        keys(e, {"type", "pos", "vel", "z", "dead", "collides", "simulated"}, "entity");
        if (!whole_in(e.members[0].second, -2147483648.0, 2147483647.0)) bad("entity type is not an int32");
        pair(e.members[1].second, "entity pos", entity_nonfinite);
        pair(e.members[2].second, "entity vel", entity_nonfinite);
        scalar(e.members[3].second, "entity z", ignored);
        for (size_t k = 4; k < 7; ++k)
            if (e.members[k].second.type != T::BOOL) bad("entity flag is not a boolean");
    }
    nonfinite = player_nonfinite || entity_nonfinite;

    const Value& cells = m[5].second;
    if (cells.type != T::ARRAY) bad("occupied_cells is not an array");
    for (const Value& c : cells.items)
        if (!whole_in(c, 0, 899)) bad("an occupied cell outside the grid");

    const Value& draws = m[6].second;
    if (draws.type != T::ARRAY) bad("draws is not an array");
    for (const Value& d : draws.items) {
        if (d.type != T::ARRAY || d.items.empty() || d.items[0].type != T::STRING) bad("bad draw entry");
        const std::string& kind = d.items[0].text;
        size_t args = kind == "clear" || kind == "npatch" ? 4 : kind == "rect" || kind == "line" ? 8 : 0;
        if (args == 0 || d.items.size() != args + 1) bad("bad draw entry \"" + kind + "\"");
        for (size_t k = 1; k <= args; ++k) {
            const Value& a = d.items[k];
            bool colour = kind != "npatch" && k > args - 4;
            if (colour ? !whole_in(a, 0, 255)
                       : kind == "npatch" ? a.type != T::NUMBER : !whole_in(a, -2147483648.0, 2147483647.0))
                bad("bad argument " + std::to_string(k) + " of a \"" + kind + "\" draw");
        }
    }
}

}  // namespace

std::string check_json(std::string_view text) {
    try {
        Parser(text).document();
    } catch (const Fault& f) {
        return f.what;
    }
    return "";
}

std::string check_trace_line(std::string_view line, uint64_t frame, bool& nonfinite) {
    nonfinite = false;
    try {
        Value root = Parser(line).document();
        check_frame(root, frame, nonfinite);
    } catch (const Fault& f) {
        return f.what;
    }
    return "";
}

}  // namespace robust
