/*
 * Turns one parser description into a sentence for the player by cutting it into a part and a
 * detail. Repeated names are answered first, with the name taken from the detail; everything else
 * goes through a table of clues. Text that fits neither comes back in the parser's own words, so a
 * change in the library's wording loses the plain words but not the message.
 */
#include "window/toml_error.hpp"

namespace rc {

namespace {

// The reader says "Error while parsing WHAT: DETAIL". A row matches when WHAT
// begins with its part and DETAIL holds its clue; the first row that matches
// gives the words.
struct Plain {
    std::string_view part;
    // An empty clue is found in every detail, so such a row matches on its part alone.
    std::string_view clue;
    const char* words;
};

// Parts are compared from their start, so "string" does not catch "literal string", which has its
// own row. A row with an empty clue must come after narrower rows for the same part.
constexpr Plain PLAIN[] = {
    {"string", "control characters", "a string is not closed: end it with \" on the same line"},
    {"string", "end-of-file", "a string is not closed: the file ends inside it"},
    {"string", "unknown escape", "a string holds an unknown escape (a backslash is written \\\\)"},
    {"literal string", "", "a string is not closed: end it with ' on the same line"},
    {"key-value pair", "expected '='", "a setting needs '=' between its name and its value"},
    {"key-value pair", "expected value", "a setting has no value after '='"},
    {"key-value pair", "expected a comment",
     "something follows the value: one value a line, and a comment starts with #"},
    {"table header", "expected ']'", "a section's name is not closed: ']' is missing"},
    {"table header", "expected a comment", "something follows the section's name: one [name] a line"},
    {"array", "", "a list is not closed or lacks a comma: a list is [\"W\", \"UP\"]"},
    {"value", "",
     "the value is not one the settings take: text needs quotes (\"fit\"), true and false are lower case"},
    {"boolean", "",
     "the value is not one the settings take: text needs quotes (\"fit\"), true and false are lower case"},
    {"floating-point", "", "the value is not a number"},
    {"decimal integer", "", "the value is not a number"},
    {"integer", "", "the value is not a number"},
    {"root table", "", "this line is neither a setting (name = value), a section ([name]) nor a comment (#)"},
    {"inline table", "", "a table in braces { } is not closed"},
};

constexpr std::string_view PREFIX = "Error while parsing ";
constexpr std::string_view REDEFINE = "cannot redefine existing ";

// "cannot redefine existing boolean 'hud'": the quoted name.
std::string quoted_name(std::string_view detail) {
    // First and last quote, so a quote inside the name stays in it. The result keeps the outer
    // quotes: 'hud', not hud.
    const size_t open = detail.find('\'');
    const size_t close = detail.rfind('\'');
    if (open == std::string_view::npos || close <= open) return "";
    return std::string(detail.substr(open, close - open + 1));
}

}  // namespace

std::string plain_toml_error(std::string_view description) {
    if (description.find("invalid utf-8") != std::string_view::npos) return "the file is not UTF-8 text";
    if (!description.starts_with(PREFIX)) return std::string(description);
    description.remove_prefix(PREFIX.size());
    const size_t colon = description.find(": ");
    const std::string_view part = description.substr(0, colon);
    // Without a colon, colon + 2 would wrap round to 1, so the detail is left empty instead.
    const std::string_view detail = colon == std::string_view::npos ? std::string_view{}
                                                                    : description.substr(colon + 2);
    // Must precede the table: a repeated name in an "inline table" would otherwise match its empty
    // clue and be reported as unclosed braces.
    if (detail.starts_with(REDEFINE)) {
        const std::string name = quoted_name(detail);
        return part == "table header" ? "section [" + name.substr(1, name.size() - 2) + "] is given twice"
                                      : "setting " + name + " is given twice";
    }
    for (const Plain& p : PLAIN)
        if (part.starts_with(p.part) && detail.find(p.clue) != std::string_view::npos) return p.words;
    return std::string(description);
}

}  // namespace rc
