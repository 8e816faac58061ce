/*
 * Decides whether one replay trace line has the expected shape. The text is first parsed into a
 * Json tree, then check_frame walks that tree in the order the keys must be written. The first
 * mismatch throws a Fault, which check_trace_line turns into its returned message, as it does with
 * the parser's JsonError. Non-finite numbers arrive as strings, and those in positions, velocities
 * or the camera plane raise a flag instead of a fault.
 */
#include "robust/trace_check.hpp"

#include "support/json.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace robust {

namespace {

// ---- the trace format ------------------------------------------------------

using testsupport::Json;
using T = Json::Kind;

// Carries the message from a helper deep in the walk straight to check_trace_line, so the helpers
// need no error returns.
struct Fault {
    std::string what;
};

[[noreturn]] void bad(const std::string& what) { throw Fault{what}; }

// Looks at one fixed place instead of searching, so a right key in the wrong place is a fault too.
// Messages count from 1: index 0 is reported as place 1.
const Json& member(const Json& obj, size_t index, const char* key, const char* where) {
    if (obj.members.size() <= index || obj.members[index].first != key)
        bad(std::string(where) + ": expected key \"" + key + "\" in place " + std::to_string(index + 1));
    return obj.members[index].second;
}

// Once this returns, obj.members holds exactly these names in this order, which is what lets
// check_frame index members by number without bounds checks.
void keys(const Json& obj, std::initializer_list<const char*> names, const char* where) {
    if (obj.kind != T::OBJECT) bad(std::string(where) + " is not an object");
    size_t i = 0;
    for (const char* n : names) member(obj, i++, n, where);
    // A missing key has already failed in member, so a difference here means a surplus.
    if (obj.members.size() != names.size()) bad(std::string(where) + ": extra keys");
}

// A number, or one of the strings the trace writes for the non-finite ones.
bool number_like(const Json& v, bool& nonfinite) {
    if (v.kind == T::NUMBER) return true;
    // The flag is raised here but never cleared, so one flag can gather the result of many calls.
    if (v.kind == T::STRING && (v.str == "NaN" || v.str == "Infinity" || v.str == "-Infinity")) {
        nonfinite = true;
        return true;
    }
    return false;
}

void scalar(const Json& v, const char* what, bool& nonfinite) {
    if (!number_like(v, nonfinite)) bad(std::string(what) + " is not a number");
}

void pair(const Json& v, const char* what, bool& nonfinite) {
    if (v.kind != T::ARRAY || v.arr.size() != 2) bad(std::string(what) + " is not a pair");
    for (const Json& c : v.arr) scalar(c, what, nonfinite);
}

// Both bounds are inclusive. The integer flag reflects how the number was written, so 5.0 and 5e0
// fail although their value is whole.
bool whole_in(const Json& v, double lo, double hi) {
    return v.kind == T::NUMBER && v.integer && v.num >= lo && v.num <= hi;
}

void check_frame(const Json& root, uint64_t frame, bool& nonfinite) {
    keys(root, {"frame", "time", "player", "draw_minimap", "entities", "occupied_cells", "draws"},
         "frame object");
    const auto& m = root.members;
    if (!whole_in(m[0].second, 0, 1e19) || m[0].second.num != static_cast<double>(frame))
        bad("\"frame\" is not " + std::to_string(frame));
    // Time must equal the frame number too: on the line for frame 7 both keys read 7.
    if (!whole_in(m[1].second, 0, 1e19) || m[1].second.num != static_cast<double>(frame))
        bad("\"time\" is not " + std::to_string(frame));

    const Json& p = m[2].second;
    keys(p, {"pos", "vel", "dir", "dir_vel", "camera_plane", "gun"}, "player");
    bool player_nonfinite = false;
    pair(p.members[0].second, "player pos", player_nonfinite);
    pair(p.members[1].second, "player vel", player_nonfinite);
    // Directions and entity z may be non-finite without being reported, so their flag is dropped.
    bool ignored = false;
    scalar(p.members[2].second, "player dir", ignored);
    scalar(p.members[3].second, "player dir_vel", ignored);
    pair(p.members[4].second, "player camera_plane", player_nonfinite);
    if (!whole_in(p.members[5].second, -2147483648.0, 2147483647.0)) bad("player gun is not an int32");
    if (m[3].second.kind != T::BOOL) bad("draw_minimap is not a boolean");

    const Json& ents = m[4].second;
    if (ents.kind != T::ARRAY) bad("entities is not an array");
    bool entity_nonfinite = false;
    for (const Json& e : ents.arr) {
        keys(e, {"type", "pos", "vel", "z", "dead", "collides", "simulated"}, "entity");
        if (!whole_in(e.members[0].second, -2147483648.0, 2147483647.0)) bad("entity type is not an int32");
        pair(e.members[1].second, "entity pos", entity_nonfinite);
        pair(e.members[2].second, "entity vel", entity_nonfinite);
        scalar(e.members[3].second, "entity z", ignored);
        for (size_t k = 4; k < 7; ++k)
            if (e.members[k].second.kind != T::BOOL) bad("entity flag is not a boolean");
    }
    nonfinite = player_nonfinite || entity_nonfinite;

    const Json& cells = m[5].second;
    if (cells.kind != T::ARRAY) bad("occupied_cells is not an array");
    for (const Json& c : cells.arr)
        if (!whole_in(c, 0, 899)) bad("an occupied cell outside the grid");

    const Json& draws = m[6].second;
    if (draws.kind != T::ARRAY) bad("draws is not an array");
    for (const Json& d : draws.arr) {
        if (d.kind != T::ARRAY || d.arr.empty() || d.arr[0].kind != T::STRING) bad("bad draw entry");
        const std::string& kind = d.arr[0].str;
        // The count leaves out the kind itself, and 0 marks an unknown kind. A "rect" entry has
        // nine items: its name, int32 values at k = 1 to 4 and colour bytes at k = 5 to 8. For
        // "clear", args - 4 is 0, so all four arguments are colour bytes.
        size_t args = kind == "clear" || kind == "npatch" ? 4 : kind == "rect" || kind == "line" ? 8 : 0;
        if (args == 0 || d.arr.size() != args + 1) bad("bad draw entry \"" + kind + "\"");
        for (size_t k = 1; k <= args; ++k) {
            const Json& a = d.arr[k];
            bool colour = kind != "npatch" && k > args - 4;
            // An npatch argument may have a fraction, but the strings for non-finite values fail
            // here.
            if (colour             ? !whole_in(a, 0, 255)
                : kind == "npatch" ? a.kind != T::NUMBER
                                   : !whole_in(a, -2147483648.0, 2147483647.0))
                bad("bad argument " + std::to_string(k) + " of a \"" + kind + "\" draw");
        }
    }
}

}  // namespace

std::string check_json(std::string_view text) {
    try {
        testsupport::parse_json(text);
    } catch (const testsupport::JsonError& e) {
        return e.what;
    }
    return "";
}

std::string check_trace_line(std::string_view line, uint64_t frame, bool& nonfinite) {
    // Cleared first, so the caller gets a defined value even when parsing throws.
    nonfinite = false;
    try {
        Json root = testsupport::parse_json(line);
        check_frame(root, frame, nonfinite);
    } catch (const testsupport::JsonError& e) {
        return e.what;
    } catch (const Fault& f) {
        return f.what;
    }
    return "";
}

}  // namespace robust
