/*
 * Turns one played sound into a line of JSON: the player describes the sound by its id, and the
 * strings are escaped on the way out.
 */
#include "replay/sound_lines.hpp"

#include <cstdio>

#include "replay/trace.hpp"

namespace replay {

namespace {

void append_string(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

void format_sound_line(std::string& out, uint64_t frame, const headless::PlayedSound& played,
                       const rc::SoundPlayer& sounds) {
    std::string name = "unknown", file;
    sounds.describe(played.id, name, file);
    out += "{\"frame\":" + std::to_string(frame) + ",\"sound\":";
    append_string(out, name);
    out += ",\"volume\":";
    append_float(out, played.volume);
    out += ",\"pan\":";
    append_float(out, played.pan);
    out += ",\"file\":";
    append_string(out, file);
    out += "}\n";
}

}  // namespace replay
