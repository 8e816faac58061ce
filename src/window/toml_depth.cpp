#include "window/toml_depth.hpp"

#include <cstddef>
#include <string>

namespace rc {

namespace {

struct Scan {
    std::string_view text;
    size_t i = 0;
    int64_t line = 1;

    bool at(std::string_view s) const { return text.substr(i, s.size()) == s; }
    // Past a string that starts at i: basic or literal, on one line or many.
    void skip_string() {
        const char quote = text[i];
        const bool multi = at(quote == '"' ? "\"\"\"" : "'''");
        i += multi ? 3 : 1;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\n') {
                if (!multi) return;  // the library refuses it; the line ends the string here
                ++line;
            }
            if (c == '\\' && quote == '"') {
                i += 2;
                continue;
            }
            if (c == quote && (!multi || at(quote == '"' ? "\"\"\"" : "'''"))) {
                i += multi ? 3 : 1;
                return;
            }
            ++i;
        }
    }
    void skip_comment() {
        while (i < text.size() && text[i] != '\n') ++i;
    }
};

}  // namespace

int64_t toml_too_deep_line(std::string_view text, int max_depth) {
    Scan s{text};
    int header = 0;    // the parts of the last table header
    int key = 0;       // the parts of the keys read since the line began at the top level
    std::string open;  // the arrays and inline tables open, innermost last
    bool in_header = false, in_key = true;
    while (s.i < text.size()) {
        const char c = text[s.i];
        if (c == '"' || c == '\'') {
            s.skip_string();
            continue;
        }
        if (c == '#') {
            s.skip_comment();
            continue;
        }
        if (c == '\n') {
            ++s.line;
            if (open.empty()) {
                key = 0;
                in_key = true;
            }
        } else if (in_header) {
            if (c == '.') ++header;
            if (c == ']') in_header = false;
        } else if (in_key && open.empty() && key == 0 && c == '[') {
            // A table header, [a.b] or [[a.b]], at the start of a line.
            in_header = true;
            header = 1;
            if (s.at("[[")) ++s.i;
        } else if (in_key) {
            if (c == '.') ++key;
            if (c == '=') in_key = false;
            if (c != ' ' && c != '\t' && c != '.' && c != '=' && key == 0) key = 1;
        } else if (c == '[' || c == '{') {
            open.push_back(c);
            in_key = c == '{';
        } else if (c == ']' || c == '}') {
            if (!open.empty()) open.pop_back();
        } else if (c == ',') {
            in_key = !open.empty() && open.back() == '{';
        }
        if (header + key + static_cast<int64_t>(open.size()) > max_depth) return s.line;
        ++s.i;
    }
    return 0;
}

}  // namespace rc
