/*
 * Turns a TOML settings file into a Settings value, and gives settings back as a commented default
 * file, help lines and recording commands. load_settings reads the bytes and parse_settings parses
 * them, then read_file hands each section to its own reader. The readers fill a fresh Settings and
 * throw a Fault at the first bad value, which parse_settings turns into one error line; the
 * caller's settings change only when the whole file was good. The action's number ties names, key
 * lists and help together.
 */
#include "window/settings.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>

#include <raylib.h>

#include <sys/stat.h>

#include <toml++/toml.h>

#include "model/view_size.hpp"
#include "os/input_file.hpp"
#include "os/shown.hpp"
#include "window/key_names.hpp"
#include "window/toml_depth.hpp"
#include "window/toml_error.hpp"

namespace rc {

// A row's index is the action's number: action_named returns it and the key lists are indexed by
// it, so the rows must stand in the order of Action.
const ActionName ACTION_NAMES[ACTION_COUNT] = {
    {"forward", "walk forwards"},
    {"back", "walk backwards (wins over forward)"},
    {"turn_left", "turn left"},
    {"turn_right", "turn right"},
    {"strafe", "held: the turning keys strafe instead"},
    {"strafe_left", "strafe left"},
    {"strafe_right", "strafe right"},
    {"fire", "fire, once a press"},
    {"use", "open a door, push a secret wall, throw a switch"},
    {"map", "switch between the view and the minimap"},
    {"fullscreen", "borderless fullscreen, and back"},
    {"screenshot", "save the window as screenshot-NNN.png"},
    {"help", "held: these keys over the picture"},
    {"mute", "every sound off, and on again"},
    {"save", "save the game (the quick save)"},
    {"load", "load the last quick save"},
};

// STRAFE_LEFT and STRAFE_RIGHT get no key here; their empty lists show as "-" in the help and "[]"
// in the default file.
Bindings classic_bindings() {
    Bindings b;
    b[Action::FORWARD] = {KEY_W};
    b[Action::BACK] = {KEY_S};
    b[Action::TURN_LEFT] = {KEY_A};
    b[Action::TURN_RIGHT] = {KEY_D};
    b[Action::STRAFE] = {KEY_LEFT_ALT};
    b[Action::FIRE] = {KEY_SPACE};
    b[Action::USE] = {KEY_E};
    b[Action::MAP] = {KEY_RIGHT_ALT};
    b[Action::FULLSCREEN] = {KEY_F11};
    b[Action::SCREENSHOT] = {KEY_F12};
    b[Action::HELP] = {KEY_F1};
    b[Action::MUTE] = {KEY_M};
    b[Action::SAVE] = {KEY_F5};
    b[Action::LOAD] = {KEY_F9};
    return b;
}

// Starts from the classic keys and replaces whole lists, so an action not named here, such as USE
// or STRAFE, keeps its classic key. A and D move from turning to strafing, which is why both
// turning lists are replaced too: a key left in two lists would do both actions.
Bindings modern_bindings() {
    Bindings b = classic_bindings();
    b[Action::FORWARD] = {KEY_W, KEY_UP};
    b[Action::BACK] = {KEY_S, KEY_DOWN};
    b[Action::TURN_LEFT] = {KEY_LEFT};
    b[Action::TURN_RIGHT] = {KEY_RIGHT};
    b[Action::STRAFE_LEFT] = {KEY_A};
    b[Action::STRAFE_RIGHT] = {KEY_D};
    b[Action::FIRE] = {KEY_SPACE, MOUSE_CODE_BASE + MOUSE_BUTTON_LEFT};
    b[Action::MAP] = {KEY_TAB, KEY_RIGHT_ALT};
    return b;
}

// A variable set to nothing counts as not set. With neither variable usable the result is empty,
// and the caller has to take that as no path.
std::string default_settings_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] != '\0') return std::string(config) + "/raycaster/settings.toml";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/raycaster/settings.toml";
    return "";
}

namespace {

// What a reader throws to stop at the first bad value. It carries no file name; parse_settings
// puts that in front when it catches the fault.
struct Fault {
    int64_t line;
    std::string what;
};

int64_t line_of(const toml::node& n) { return static_cast<int64_t>(n.source().begin.line); }
int64_t line_of(const toml::key& k) { return static_cast<int64_t>(k.source().begin.line); }

std::optional<int> action_named(std::string_view name) {
    for (int i = 0; i < ACTION_COUNT; ++i)
        if (name == ACTION_NAMES[i].key) return i;
    return std::nullopt;
}

// The type is checked before the value is taken out, since the optional is dereferenced without
// another look. what is the dotted name for the message, as "mouse.turn".
bool boolean(const toml::node& n, const std::string& what) {
    if (!n.is_boolean()) throw Fault{line_of(n), what + " must be true or false"};
    return *n.value<bool>();
}

// Takes whole numbers as well as fractions, so sensitivity = 2 is as good as 2.0. Both ends of the
// range are allowed, and range is its wording for the message, to be kept in step with lo and hi.
double number(const toml::node& n, const std::string& what, double lo, double hi, const char* range) {
    if (!n.is_number()) throw Fault{line_of(n), what + " must be a number"};
    const double v = *n.value<double>();
    // Written as "not inside" because TOML has nan: it fails both comparisons and is refused,
    // where v < lo || v > hi would let it through.
    if (!(v >= lo && v <= hi)) throw Fault{line_of(n), what + " must be " + range};
    return v;
}

// Returns one of names, matched with its letter case. The list is built first because both faults
// show it: for fit and integer it reads "fit" or "integer".
std::string choice(const toml::node& n, const std::string& what, std::initializer_list<const char*> names) {
    std::string list;
    for (const char* c : names) list += std::string(list.empty() ? "" : " or ") + '"' + c + '"';
    if (!n.is_string()) throw Fault{line_of(n), what + " must be " + list};
    const std::string v = *n.value<std::string>();
    for (const char* c : names)
        if (v == c) return v;
    throw Fault{line_of(n), what + " must be " + list + ", not \"" + v + "\""};
}

// A key name or a list of them.
std::vector<int> key_list(const toml::node& n, const std::string& what) {
    // A single value is treated as a list of one, so both forms pass the same checks. An empty
    // array gives an empty list, which leaves the action without a key.
    std::vector<const toml::node*> items;
    if (const toml::array* a = n.as_array()) {
        for (const toml::node& item : *a) items.push_back(&item);
    } else {
        items.push_back(&n);
    }
    std::vector<int> codes;
    for (const toml::node* item : items) {
        if (!item->is_string())
            throw Fault{line_of(*item), what + " must be a key name or a list of key names"};
        const std::string name = *item->value<std::string>();
        const std::optional<int> code = key_code_named(name);
        if (!code) {
            // Escape gets its own message, so that the player learns it is reserved and not
            // misspelt.
            const bool escape = name == "ESCAPE" || name == "escape" || name == "Escape";
            throw Fault{line_of(*item), escape ? std::string("ESCAPE closes the window and cannot be bound")
                                               : "unknown key name \"" + name + "\" in " + what};
        }
        // Codes are compared, not the text: names match in any letter case, so ["w", "W"] is the
        // same key twice.
        for (int c : codes)
            if (c == *code)
                throw Fault{line_of(*item), "key \"" + key_name(c) + "\" is listed twice in " + what};
        codes.push_back(*code);
    }
    return codes;
}

// Works in three steps that must keep their order: the preset fills every list, the file's lists
// replace theirs, and only then are keys held by two actions sorted out, when it is known which
// lists the file gave.
void read_keys(const toml::table& t, Settings& s, bool& mouse_turn_from_preset) {
    // The preset first, wherever it stands: the lists given beside it replace its own.
    if (const toml::node* p = t.get("preset")) {
        if (choice(*p, "keys.preset", {"classic", "modern"}) == "modern") {
            s.keys = modern_bindings();
            mouse_turn_from_preset = true;
        }
    }
    // The line does double duty, as the mark that the file gave this list and as the place to name
    // in a fault. It works because the parser counts lines from 1.
    std::array<int64_t, ACTION_COUNT> given{};  // the line of each list given, or 0
    for (auto&& [key, node] : t) {
        if (key.str() == "preset") continue;
        const std::optional<int> action = action_named(key.str());
        if (!action) throw Fault{line_of(key), "unknown setting '" + std::string(key.str()) + "' in [keys]"};
        s.keys.keys[*action] = key_list(node, "keys." + std::string(key.str()));
        given[*action] = line_of(node);
    }
    // A key given to one action leaves the preset's others; between two
    // lists of the file itself it is a fault.
    for (int a = 0; a < ACTION_COUNT; ++a) {
        // Only the file's own lists are walked; the preset's give way to them and never take a key
        // away.
        if (given[a] == 0) continue;
        for (int code : s.keys.keys[a]) {
            for (int b = 0; b < ACTION_COUNT; ++b) {
                if (b == a) continue;
                std::vector<int>& other = s.keys.keys[b];
                if (given[b] == 0) {
                    // With the modern preset and use = ["A"], A leaves strafe_left, whose list is
                    // then empty, so one press does not do two things.
                    std::erase(other, code);
                } else if (std::find(other.begin(), other.end(), code) != other.end() && b < a) {
                    throw Fault{std::max(given[a], given[b]),
                                "key \"" + key_name(code) + "\" is bound to both " + ACTION_NAMES[b].key +
                                    " and " + ACTION_NAMES[a].key};
                }
            }
        }
    }
}

// A setting the table does not name keeps the value it had. An unknown name is a fault, so a
// misspelt setting is not passed over in silence; the other section readers keep the same rule.
void read_mouse(const toml::table& t, MouseSettings& m) {
    for (auto&& [key, node] : t) {
        const std::string k(key.str());
        if (k == "turn")
            m.turn = boolean(node, "mouse.turn");
        else if (k == "sensitivity")
            m.sensitivity = number(node, "mouse.sensitivity", 0.01, 100.0, "from 0.01 to 100");
        else if (k == "invert")
            m.invert = boolean(node, "mouse.invert");
        else
            throw Fault{line_of(key), "unknown setting '" + k + "' in [mouse]"};
    }
}

// The dead zone stops at 0.9 so that some of the stick's travel is left to rise from 0 to 1; at 1
// there would be none.
void read_gamepad(const toml::table& t, GamepadSettings& g) {
    for (auto&& [key, node] : t) {
        const std::string k(key.str());
        if (k == "enabled")
            g.enabled = boolean(node, "gamepad.enabled");
        else if (k == "dead_zone")
            g.dead_zone = number(node, "gamepad.dead_zone", 0.0, 0.9, "from 0 to 0.9");
        else if (k == "sensitivity")
            g.sensitivity = number(node, "gamepad.sensitivity", 0.01, 100.0, "from 0.01 to 100");
        else if (k == "invert")
            g.invert = boolean(node, "gamepad.invert");
        else
            throw Fault{line_of(key), "unknown setting '" + k + "' in [gamepad]"};
    }
}

// "design", "window" or "WxH".
void read_resolution(const toml::node& n, ViewSettings& v) {
    // Built once for both faults: a value that is no string gets the rule alone, a string that
    // fits nothing gets the rule and its own text.
    const std::string rule = std::string("view.resolution must be \"design\", \"window\" or \"") +
                             VIEW_SIZE_RULE + "\"";
    if (!n.is_string()) throw Fault{line_of(n), rule};
    const std::string text = *n.value<std::string>();
    if (text == "design") {
        v.resolution = ViewSettings::Resolution::BUILT_IN;
    } else if (text == "window") {
        // The two words are tried before the size, and a size that parses is stored in v.size on
        // the way. Only Resolution::SIZE makes the session use it.
        v.resolution = ViewSettings::Resolution::WINDOW;
    } else if (parse_view_size(text, v.size)) {
        v.resolution = ViewSettings::Resolution::SIZE;
    } else {
        throw Fault{line_of(n), rule + ", not \"" + shown(text) + "\""};
    }
}

void read_view(const toml::table& t, ViewSettings& v) {
    for (auto&& [key, node] : t) {
        const std::string k(key.str());
        if (k == "hud") {
            v.hud = boolean(node, "view.hud");
        } else if (k == "fps_counter") {
            v.fps_counter = boolean(node, "view.fps_counter");
        } else if (k == "fov") {
            v.fov = number(node, "view.fov", 30.0, 150.0, "from 30 to 150 (degrees)");
        } else if (k == "scale") {
            v.scale = choice(node, "view.scale", {"fit", "integer"}) == "fit" ? ViewSettings::Scale::FIT
                                                                              : ViewSettings::Scale::INTEGER;
        } else if (k == "fps") {
            // The order of the tests matters: the value is dereferenced only once it is known to
            // be an integer. 60.0 is refused as well, being a float to TOML.
            if (!node.is_integer() || *node.value<int64_t>() < 0 || *node.value<int64_t>() > 1000)
                throw Fault{line_of(node), "view.fps must be a whole number from 0 (no cap) to 1000"};
            v.fps = static_cast<int>(*node.value<int64_t>());
        } else if (k == "vsync") {
            v.vsync = boolean(node, "view.vsync");
        } else if (k == "minimap") {
            v.minimap = choice(node, "view.minimap", {"classic", "fit"}) == "fit"
                            ? ViewSettings::Minimap::FIT
                            : ViewSettings::Minimap::CLASSIC;
        } else if (k == "resolution") {
            read_resolution(node, v);
        } else {
            throw Fault{line_of(key), "unknown setting '" + k + "' in [view]"};
        }
    }
}

void read_sound(const toml::table& t, SoundSettings& v) {
    for (auto&& [key, node] : t) {
        const std::string k(key.str());
        if (k == "enabled")
            v.enabled = boolean(node, "sound.enabled");
        else if (k == "volume")
            v.volume = number(node, "sound.volume", 0.0, 1.0, "from 0 to 1");
        else if (k == "music_volume")
            v.music_volume = number(node, "sound.music_volume", 0.0, 1.0, "from 0 to 1");
        else
            throw Fault{line_of(key), "unknown setting '" + k + "' in [sound]"};
    }
}

// Goes through the top level of the file, where only the five sections may stand. A section left
// out leaves its part of s at the defaults.
void read_file(const toml::table& root, Settings& s) {
    bool mouse_turn_from_preset = false;
    bool mouse_turn_given = false;
    for (auto&& [key, node] : root) {
        const std::string k(key.str());
        const toml::table* t = node.as_table();
        // The name is judged before the kind, so an unknown name is called a section or a setting
        // as it was written, and a known name given a plain value gets the message below.
        if (k != "keys" && k != "mouse" && k != "gamepad" && k != "view" && k != "sound")
            throw Fault{line_of(key),
                        t ? "unknown section [" + k + "] (the sections are keys, mouse, gamepad, view, sound)"
                          : "unknown setting '" + k + "' outside a section"};
        if (!t) throw Fault{line_of(key), "'" + k + "' must be a section, [" + k + "]"};
        if (k == "keys") read_keys(*t, s, mouse_turn_from_preset);
        if (k == "mouse") {
            read_mouse(*t, s.mouse);
            // Whether turn was written counts, not its value: turn = false must be told apart from
            // no turn at all.
            mouse_turn_given = t->contains("turn");
        }
        if (k == "gamepad") read_gamepad(*t, s.gamepad);
        if (k == "view") read_view(*t, s.view);
        if (k == "sound") read_sound(*t, s.sound);
    }
    // Decided after the loop, because the sections may be met in either order. The modern preset
    // turns the mouse on, but with turn = false in [mouse] it stays off.
    if (mouse_turn_from_preset && !mouse_turn_given) s.mouse.turn = true;
}

}  // namespace

// On false, error holds one line in the form name:line: message and out is as it was before the
// call.
bool parse_settings(std::string_view text, const std::string& name, Settings& out, std::string& error) {
    // Measured before parsing, so text nested too deep does not reach the parser. A result of 0
    // means the depth is within the limit.
    if (const int64_t line = toml_too_deep_line(text)) {
        error = name + ":" + std::to_string(line) +
                ": too deeply nested (table, key parts, arrays and inline tables more than " +
                std::to_string(MAX_TOML_DEPTH) + " deep)";
        return false;
    }
    try {
        const toml::table root = toml::parse(text, name);
        // Filled from the defaults, not from out, so nothing of the caller's earlier settings
        // mixes with the file's, and a fault halfway through is dropped with s.
        Settings s;
        read_file(root, s);
        out = std::move(s);
        return true;
    } catch (const toml::parse_error& e) {
        error = name + ":" + std::to_string(e.source().begin.line) + ": " +
                shown(plain_toml_error(e.description()));
    } catch (const Fault& f) {
        error = name + ":" + std::to_string(f.line) + ": " + shown(f.what);
    } catch (const std::bad_alloc&) {
        // No line is to blame here; the 0 keeps the name:line: form of the other errors.
        error = name + ":0: not enough memory to read the settings";
    }
    return false;
}

// With required false a missing file is no error: the result is true and out keeps what the caller
// put there. A file named on purpose should be asked for with required true, so that its absence
// is reported.
bool load_settings(const std::string& path, bool required, Settings& out, std::string& error) {
    struct stat st {};
    // Only ENOENT counts as missing. Another failure, such as a folder that may not be entered,
    // goes on to the read below and is reported with its reason.
    if (!required && ::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!read_input_file(path, bytes, reason, MAX_SETTINGS_BYTES)) {
        error = shown(path) + ":0: cannot read the settings: " + reason;
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    return parse_settings(text, shown(path), out, error);
}

namespace {

// Writes the list as TOML, in the form key_list reads back: space and the left mouse button give
// ["SPACE", "MOUSE_LEFT"], and no key gives [].
std::string key_list_text(const std::vector<int>& codes) {
    std::string s = "[";
    for (size_t i = 0; i < codes.size(); ++i) s += (i ? ", \"" : "\"") + key_name(codes[i]) + "\"";
    return s + "]";
}

// An action's line, commented out: the preset decides the keys until the
// player takes the "#" away. The comment names the modern keys where they differ.
std::string action_line(int a, const Bindings& classic, const Bindings& modern) {
    std::string line = "# " + std::string(ACTION_NAMES[a].key) + " = " + key_list_text(classic.keys[a]);
    // Lines the remarks up at column 26 and keeps at least two spaces before them: the 17
    // characters of # forward = ["W"] are filled up to 26, while a line of 30 would grow to 32.
    line.resize(std::max<size_t>(line.size() + 2, 26), ' ');
    line += std::string("# ") + ACTION_NAMES[a].what;
    if (modern.keys[a] != classic.keys[a]) line += "; modern: " + key_list_text(modern.keys[a]);
    return line + "\n";
}

}  // namespace

// Only the action lines come from the binding tables. The rest is fixed text, so a default, range
// or section changed elsewhere has to be changed here by hand.
std::string default_settings_text() {
    const Bindings classic = classic_bindings();
    const Bindings modern = modern_bindings();
    std::ostringstream o;
    o << "# raycaster settings: save as ~/.config/raycaster/settings.toml\n"
         "# ($XDG_CONFIG_HOME/raycaster/settings.toml), or name it with --settings FILE.\n"
         "# Every value here is the default; a setting left out keeps it. A line\n"
         "# \"# name = value\" is one the preset decides: it shows the classic value,\n"
         "# and taking away its \"#\" sets it whatever the preset.\n"
         "\n"
         "[keys]\n"
         "# \"classic\": the game's own keys, as below. \"modern\": W/S walk, A/D strafe,\n"
         "# the arrows and the mouse turn, Tab the map, the left mouse button fires too.\n"
         "preset = \"classic\"\n"
         "# Each action takes a list of keys: letters, digits as ZERO to NINE, SPACE,\n"
         "# ENTER, TAB, UP, DOWN, LEFT, RIGHT, LEFT_ALT, RIGHT_CONTROL, F1 to F12,\n"
         "# KP_0 to KP_9, MOUSE_LEFT, MOUSE_RIGHT, ... (raylib's names without KEY_).\n"
         "# A list given here replaces the preset's for that action. A key does one\n"
         "# action; Escape always quits.\n";
    for (int a = 0; a < ACTION_COUNT; ++a) o << action_line(a, classic, modern);
    // turn is commented out like the action lines: as a live line it would count as given, and the
    // modern preset could no longer switch the mouse on.
    o << "\n"
         "[mouse]\n"
         "# turn = false       # capture the pointer; moving it sideways turns; modern: true\n"
         "sensitivity = 1.0    # 1 turns 0.0025 radians a pixel\n"
         "invert = false       # turn the other way\n"
         "\n"
         "[gamepad]\n"
         "enabled = false      # left stick walks and strafes, right stick turns,\n"
         "                     # right trigger or A fires, X uses, Y the minimap\n"
         "dead_zone = 0.2      # of a stick's travel, ignored around its centre\n"
         "sensitivity = 1.0    # 1: the right stick turns up to 3 radians a second\n"
         "invert = false       # the right stick turns the other way\n"
         "\n"
         "[view]\n"
         "hud = false          # crosshair, pistol, hit or miss, the game's last line\n"
         "fps_counter = false  # frames per second in the corner\n"
         "fov = 66.84          # degrees across; 66.84 is the built-in camera plane\n"
         "scale = \"fit\"        # \"fit\" the window, or \"integer\": whole multiples only\n"
         "fps = 60             # frame-rate cap; 0: none\n"
         "vsync = false        # wait for the monitor's refresh\n"
         "minimap = \"classic\"  # \"classic\": 50 pixels a cell; \"fit\": the whole map\n"
         "resolution = \"design\" # the 3D view's pixels: \"design\" (800 x 450), \"window\" (the\n"
         "                     # window's own), or \"WxH\" (from 160x90 to 7680x4320)\n"
         "\n"
         "[sound]\n"
         "enabled = true       # false: no audio device is opened, the game is silent\n"
         "volume = 0.8         # every sound and the music, 0 to 1\n"
         "music_volume = 0.5   # a level's music, 0 to 1, under volume\n";
    return o.str();
}

}  // namespace rc

namespace rc {

// One line for each action, with the keys now bound, then the mouse and gamepad only where they
// are switched on.
std::vector<std::string> help_lines(const Settings& s) {
    std::vector<std::string> lines{"KEYS IN FORCE (ESCAPE QUITS)", ""};
    for (int a = 0; a < ACTION_COUNT; ++a) {
        std::string line = ACTION_NAMES[a].key;
        // Makes a name column of 16 characters, which the fixed mouse and gamepad lines below
        // follow with their own spaces. A name longer than that would be cut.
        line.resize(16, ' ');
        const std::vector<int>& keys = s.keys.keys[a];
        for (size_t i = 0; i < keys.size(); ++i) line += (i ? ", " : "") + key_name(keys[i]);
        if (keys.empty()) line += "-";
        lines.push_back(line);
    }
    if (s.mouse.turn) lines.push_back("mouse           turns");
    if (s.gamepad.enabled) {
        lines.push_back("gamepad         left stick walks, right stick turns");
        lines.push_back("                A or right trigger fires, X uses, Y the map");
    }
    return lines;
}

// Gives the script lines that run_session writes to a recording before the first frame. Defaults
// write nothing, so the result may be empty; scale, frame rate, vsync and resolution are not
// carried over.
std::string view_commands(const Settings& s) {
    std::string lines;
    if (s.view.hud) lines += "hud on\n";
    if (s.view.fps_counter) lines += "fps_counter on\n";
    if (s.view.fov != DEFAULT_FOV) {
        char fov[48];
        // Seventeen significant digits bring back exactly the same double when read, so the
        // replay's field of view does not differ by a rounding.
        std::snprintf(fov, sizeof fov, "fov %.17g\n", s.view.fov);
        lines += fov;
    }
    if (s.view.minimap == ViewSettings::Minimap::FIT) lines += "minimap fit\n";
    return lines;
}

}  // namespace rc
