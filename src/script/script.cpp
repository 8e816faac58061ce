/*
 * Turns the text of a replay script into a Script, line by line, stopping at the first bad one.
 * The entry points at the end feed bytes from a string, a stream or a descriptor to a
 * ScriptReader, which joins them into lines and files each as a frame, command, level, save or
 * load. Parsing helpers throw a Fault, which take_line turns into an error with name and line
 * number. Each frame stores the command count reached so far, from which commands_before finds its
 * own commands. finish comes last and hands over the script or the error.
 */
#include "script/script.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include <raylib.h>

#include "os/shown.hpp"
#include "os/stop_signals.hpp"

namespace replay {

// The order is part of the format of a key mask: entry i is bit i, so W is 1, A is 2 and E is 128.
// Moving an entry changes what stored masks mean, and eight entries fill a uint8_t.
const ScriptKey SCRIPT_KEYS[SCRIPT_KEY_COUNT] = {
    {"W", KEY_W},
    {"A", KEY_A},
    {"S", KEY_S},
    {"D", KEY_D},
    {"LEFT_ALT", KEY_LEFT_ALT},
    {"RIGHT_ALT", KEY_RIGHT_ALT},
    {"SPACE", KEY_SPACE},
    {"E", KEY_E},
};

namespace {

// Thrown by the parsing helpers with the bare reason; take_line catches it and refuse puts the
// script's name and the line number in front.
struct Fault {
    std::string what;
};

// The longest valid command has twelve words (frame with all eight keys, a
// turn and a move). One word more is kept, so that a long line gets the same
// error as before; the rest of it is never split.
constexpr size_t MAX_WORDS = 12;
// Counted without the newline, but with any comment and carriage return. It also bounds how much
// of an unfinished line the reader holds.
constexpr size_t MAX_LINE_BYTES = 4096;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The words are views into line, not copies, so they must be used up before the buffer behind it
// changes.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size() && words.size() <= MAX_WORDS) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line leave start at the end, and no empty word is added for them.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Decimal only: an optional sign, digits with an optional point, an optional exponent.
bool is_decimal(std::string_view w) {
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." and "-" do not. This
    // check also keeps out "inf", "nan" and "0x10", which strtod would accept.
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == w.size();
}

// A word as shown in an error line: printable, short, on one line.
std::string quoted(std::string_view w) {
    std::string s = "'";
    for (size_t i = 0; i < w.size() && i < 40; ++i) {
        unsigned char c = static_cast<unsigned char>(w[i]);
        s += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    // A word of 45 bytes shows its first 40 and then the dots. Bytes are judged singly, so a
    // character of several bytes outside ASCII shows as several question marks.
    if (w.size() > 40) s += "...";
    return s + "'";
}

double number(std::string_view w, const char* what) {
    if (!is_decimal(w)) throw Fault{std::string(what) + " must be a decimal number, not " + quoted(w)};
    // strtod needs a terminated string, and a view into the line has no terminator of its own.
    std::string copy(w);
    double v = std::strtod(copy.c_str(), nullptr);
    // The form alone does not bound the value: "1e999" is a proper decimal but overflows to
    // infinity.
    if (!std::isfinite(v)) throw Fault{std::string(what) + " is not a finite number: " + quoted(w)};
    return v;
}

float single(std::string_view w, const char* what) {
    double v = number(w, what);
    // Reading goes through double and then float, the way the recording's numbers are written to
    // survive. A value such as 1e39 is finite as a double but not as a float, hence the second
    // check.
    float f = static_cast<float>(v);
    if (!std::isfinite(f)) throw Fault{std::string(what) + " is out of range for a float: " + quoted(w)};
    return f;
}

// Returns the value as a double that has passed the range check, so callers can cast it to their
// integer type without overflow. The value counts, not the spelling: "1e3" is taken as 1000.
double whole(std::string_view w, const char* what, double lo, double hi) {
    double v = number(w, what);
    if (v != std::floor(v) || v < lo || v > hi) {
        char range[96];
        std::snprintf(range, sizeof range, " must be a whole number from %.0f to %.0f, not ", lo, hi);
        // For 40000 as a cell's VALUE the message reads "VALUE is too large: must be a whole
        // number from -32768 to 32767, not '40000'". A fraction within the range, such as 2.5,
        // gets no word on size.
        const char* size = v < lo ? " is too small:" : v > hi ? " is too large:" : "";
        throw Fault{std::string(what) + size + range + quoted(w)};
    }
    return v;
}

void expect_args(const std::vector<std::string_view>& words, size_t n, const char* usage) {
    // n leaves out the command's name, which is words[0], hence the one more.
    if (words.size() != n + 1) throw Fault{std::string(words[0]) + ": expected " + usage};
}

int key_code(std::string_view name) {
    for (const ScriptKey& k : SCRIPT_KEYS)
        if (name == k.name) return k.code;
    return -1;
}

// move=F,S: each from -1 to 1.
void parse_move(std::string_view w, FrameAmounts& a) {
    const size_t comma = w.find(',');
    if (comma == std::string_view::npos) throw Fault{"frame: expected move=FORWARD,SIDE, not " + quoted(w)};
    // The 5 skips "move=". In "move=1,-0.5" the comma is at 6, so FORWARD is "1" and SIDE is
    // "-0.5"; a second comma would land in SIDE and fail there as a number.
    a.forward = single(w.substr(5, comma - 5), "move's FORWARD");
    a.side = single(w.substr(comma + 1), "move's SIDE");
    if (a.forward < -1.0f || a.forward > 1.0f || a.side < -1.0f || a.side > 1.0f)
        throw Fault{"frame: each move amount must be from -1 to 1, not " + quoted(w)};
}

// Fills f, and a when the line gives amounts.
void parse_frame(const std::vector<std::string_view>& words, FrameLine& f, FrameAmounts& a) {
    if (words.size() < 2) throw Fault{"frame: expected a frame time (DT [KEY ...])"};
    f.dt = single(words[1], "frame time");
    bool turn = false, move = false;
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i].starts_with("turn=")) {
            if (turn) throw Fault{"frame: turn= given twice"};
            a.turn = single(words[i].substr(5), "turn");
            // Set even for an amount of zero: the flag says that the line gave amounts and so has
            // an entry in the script's amounts.
            turn = f.has_amounts = true;
            continue;
        }
        if (words[i].starts_with("move=")) {
            if (move) throw Fault{"frame: move= given twice"};
            parse_move(words[i], a);
            move = f.has_amounts = true;
            continue;
        }
        // An unknown name becomes -1, a code that no table entry has, so its bit comes out as 0.
        const uint8_t bit = script_key_bit(key_code(words[i]));
        if (bit == 0)
            throw Fault{"frame: unknown key " + quoted(words[i]) +
                        " (keys are W A S D LEFT_ALT RIGHT_ALT SPACE E)"};
        if (f.keys & bit) throw Fault{"frame: key " + quoted(words[i]) + " listed twice"};
        f.keys |= bit;
    }
}

// Handles the commands that need nothing but their own words and the grid. level, save, load and
// frame change the reader's lists and are dealt with in take_line.
Command parse_command(const std::vector<std::string_view>& words, GridSize grid) {
    std::string_view name = words[0];
    Command c{};
    if (name == "pose") {
        expect_args(words, 5, "X Y DIR PLANE_X PLANE_Y");
        c.kind = Command::Kind::POSE;
        c.pose = {number(words[1], "X"), number(words[2], "Y"), single(words[3], "DIR"),
                  number(words[4], "PLANE_X"), number(words[5], "PLANE_Y")};
    } else if (name == "spawn") {
        expect_args(words, 8, "TYPE X Y W H TEXTURE UV_X UV_Y");
        c.kind = Command::Kind::SPAWN;
        c.spawn.type = static_cast<int32_t>(whole(words[1], "TYPE", -2147483648.0, 2147483647.0));
        c.spawn.x = number(words[2], "X");
        c.spawn.y = number(words[3], "Y");
        c.spawn.w = number(words[4], "W");
        c.spawn.h = number(words[5], "H");
        double tex = number(words[6], "TEXTURE");
        // The limit is 2 to the power 64, which a double holds exactly. It is tested before the
        // cast, because converting a value that does not fit in uint64_t is undefined.
        if (tex >= 18446744073709551616.0)
            throw Fault{"TEXTURE is too large: must be a whole number below 18446744073709551616, not " +
                        quoted(words[6])};
        if (tex != std::floor(tex) || tex < 0)
            throw Fault{"TEXTURE must be a whole number, 0 or more, not " + quoted(words[6])};
        c.spawn.texture = static_cast<uint64_t>(tex);
        c.spawn.uv_x = number(words[7], "UV_X");
        c.spawn.uv_y = number(words[8], "UV_Y");
    } else if (name == "gun") {
        expect_args(words, 1, "N (0 none, 1 pistol)");
        c.kind = Command::Kind::GUN;
        c.gun = static_cast<int32_t>(whole(words[1], "N", -2147483648.0, 2147483647.0));
    } else if (name == "floors" || name == "hud" || name == "fps_counter") {
        expect_args(words, 1, "'on' or 'off'");
        c.kind = name == "floors" ? Command::Kind::FLOORS
                 : name == "hud"  ? Command::Kind::HUD
                                  : Command::Kind::FPS_COUNTER;
        // One field carries the switch for all three commands, and for the minimap below; the kind
        // tells apply_command what it switches.
        if (words[1] == "on")
            c.floors = true;
        else if (words[1] == "off")
            c.floors = false;
        else
            throw Fault{std::string(name) + ": expected 'on' or 'off', not " + quoted(words[1])};
    } else if (name == "fov") {
        expect_args(words, 1, "DEGREES (30 to 150)");
        c.kind = Command::Kind::FOV;
        c.fov = number(words[1], "DEGREES");
        if (c.fov < 30.0 || c.fov > 150.0)
            throw Fault{"fov: DEGREES must be from 30 to 150, not " + quoted(words[1])};
    } else if (name == "minimap") {
        expect_args(words, 1, "'classic' or 'fit'");
        c.kind = Command::Kind::MINIMAP;
        if (words[1] == "fit")
            c.floors = true;
        else if (words[1] == "classic")
            c.floors = false;
        else
            throw Fault{"minimap: expected 'classic' or 'fit', not " + quoted(words[1])};
    } else if (name == "seed") {
        expect_args(words, 1, "N (0 to 9007199254740991)");
        c.kind = Command::Kind::SEED;
        // The upper limit is 2 to the power 53, less one. Up to there a double holds every whole
        // number exactly, so the seed is the one written; beyond it, neighbouring numbers would
        // start to merge.
        c.seed = static_cast<uint64_t>(whole(words[1], "N", 0.0, 9007199254740991.0));
    } else if (name == "cell") {
        expect_args(words, 3, "X Y VALUE");
        c.kind = Command::Kind::CELL;
        // A grid 24 cells wide allows X from 0 to 23.
        c.cell.x = static_cast<int>(whole(words[1], "X", 0, grid.width - 1));
        c.cell.y = static_cast<int>(whole(words[2], "Y", 0, grid.height - 1));
        c.cell.value = static_cast<int16_t>(whole(words[3], "VALUE", -32768, 32767));
    } else {
        throw Fault{"unknown command " + quoted(name)};
    }
    return c;
}

std::string too_long() { return "the line is longer than " + std::to_string(MAX_LINE_BYTES) + " bytes"; }

}  // namespace

// Gives a mask with one bit set, or 0 for a key that scripts do not know: S is entry 2 of the
// table, so its bit is 4.
uint8_t script_key_bit(int code) {
    for (int i = 0; i < SCRIPT_KEY_COUNT; ++i)
        if (SCRIPT_KEYS[i].code == code) return static_cast<uint8_t>(1u << i);
    return 0;
}

// The reverse of script_key_bit for a whole mask. The list is emptied first, so a caller can reuse
// one vector from frame to frame; the codes come in table order.
void key_codes(uint8_t keys, std::vector<int>& codes) {
    codes.clear();
    for (int i = 0; i < SCRIPT_KEY_COUNT; ++i)
        if (keys & (1u << i)) codes.push_back(SCRIPT_KEYS[i].code);
}

// i must be below the number of frames. If the frames' commands_end are 2, 2 and 5, frame 0 gets
// commands 0 and 1, frame 1 gets none, and frame 2 gets commands 2 to 4. The span points into the
// script and lasts only as long as its commands stay unchanged.
std::span<const Command> commands_before(const Script& script, size_t i) {
    const size_t start = i == 0 ? 0 : script.frames[i - 1].commands_end;
    return std::span<const Command>(script.commands).subspan(start, script.frames[i].commands_end - start);
}

ScriptReader::ScriptReader(const std::string& name, GridSize grid, LevelResolver levels)
    : name_(rc::shown(name)), grid_(grid), levels_(std::move(levels)) {}

namespace {

// "%XX" stands for a byte a word cannot hold (a space, a tab, '#', '%').
std::string unescaped_path(std::string_view w, const char* command) {
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // Both digits must lie within the word. "a%20b" becomes "a b": the 2 and the 0 give 32,
        // and i moves on to the last digit so that the loop's own step reaches b.
        if (w[i] == '%' && i + 2 < w.size() && hex(w[i + 1]) >= 0 && hex(w[i + 2]) >= 0) {
            out += static_cast<char>(hex(w[i + 1]) * 16 + hex(w[i + 2]));
            i += 2;
        } else if (w[i] == '%') {
            throw Fault{std::string(command) + ": '%' in a path must be followed by two hexadecimal digits"};
        } else {
            out += w[i];
        }
    }
    // No file's name holds one: the path would name another file than it says.
    if (out.find('\0') != std::string::npos)
        throw Fault{std::string(command) + ": the path holds a NUL byte"};
    return out;
}

// 64 lowercase hexadecimal digits.
void check_sha256(std::string_view sha, const char* command) {
    const bool hex = sha.size() == 64 && sha.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (!hex)
        throw Fault{std::string(command) + ": SHA256 must be 64 lowercase hexadecimal digits, not " +
                    quoted(sha)};
}

}  // namespace

// Notes the path and the hash without opening the file. The command holds the index of its entry
// in load_names, taken before the entry is added.
bool ScriptReader::take_load(const std::vector<std::string_view>& words) {
    expect_args(words, 2, "PATH SHA256");
    check_sha256(words[2], "load");
    const std::string path = unescaped_path(words[1], "load");
    if (path.empty()) throw Fault{"load: the path is empty"};
    // A frame stores its commands_end in 32 bits, so the count of commands has to fit there.
    if (script_.commands.size() == UINT32_MAX) throw Fault{"more commands than a script can hold"};
    Command c{};
    c.kind = Command::Kind::LOAD;
    c.level = static_cast<uint32_t>(script_.load_names.size());
    script_.load_names.push_back({path, std::string(words[2])});
    script_.commands.push_back(c);
    return true;
}

// Before the first frame line, the level is the one the script starts in, and it may be given
// once. After a frame, the line becomes a command to change level at that point.
bool ScriptReader::take_level(const std::vector<std::string_view>& words) {
    expect_args(words, 2, "PATH SHA256");
    const bool start = script_.frames.empty();
    if (start && !script_.level_path.empty()) throw Fault{"level: a script starts in one level"};
    const std::string_view sha = words[2];
    check_sha256(sha, "level");
    const std::string path = unescaped_path(words[1], "level");
    if (path.empty()) throw Fault{"level: the path is empty"};
    if (start) {
        script_.level_path = path;
        script_.level_sha256 = std::string(sha);
    }
    // Without a resolver the line is only checked, and a starting level's path and hash kept; no
    // level is loaded and no command added.
    if (!levels_) return true;
    std::string why;
    rc::LoadedLevel* level = levels_(path, std::string(sha), start, grid_, why);
    if (!level) throw Fault{why};
    if (!start) {
        Command c{};
        c.kind = Command::Kind::LEVEL;
        c.level = static_cast<uint32_t>(script_.levels.size());
        script_.commands.push_back(c);
    }
    // The starting level takes a place in this list too. When there is one, the first later level
    // has index 1, which is what its command was given above.
    script_.levels.push_back(level);
    return true;
}

bool ScriptReader::take_save(const std::vector<std::string_view>& words) {
    expect_args(words, 1, "FILE");
    if (script_.commands.size() == UINT32_MAX) throw Fault{"more commands than a script can hold"};
    const std::string path = unescaped_path(words[1], "save");
    if (path.empty()) throw Fault{"save: the path is empty"};
    Command c{};
    c.kind = Command::Kind::SAVE;
    c.level = static_cast<uint32_t>(script_.saves.size());
    script_.saves.push_back(path);
    script_.commands.push_back(c);
    return true;
}

// Once error_ is set, read takes no more input and finish reports this first error. partial_ may
// be the buffer behind the current line, so what has to be a string of its own, and callers must
// not touch the line afterwards.
bool ScriptReader::refuse(size_t line_no, const std::string& what) {
    error_ = name_ + ":" + std::to_string(line_no) + ": " + what;
    partial_.clear();
    return false;
}

// Pieces may be cut anywhere, even inside a word: what follows the last newline waits in partial_
// for the next call. False means that a line was refused and further input is pointless.
bool ScriptReader::read(std::string_view piece) {
    // The first line may carry a byte-order mark on top of its length; whether
    // it does is known once it is whole.
    while (error_.empty() && !piece.empty()) {
        // line_no_ counts lines already taken, so it is 0 while the first one is gathered; that
        // line gets 4099 bytes of room, the others 4096.
        const size_t room = MAX_LINE_BYTES + (line_no_ == 0 ? BYTE_ORDER_MARK.size() : 0);
        const size_t newline = piece.find('\n');
        const std::string_view part = piece.substr(0, newline);
        // Tested before anything is appended, so input without newlines cannot make partial_ grow
        // past the limit.
        if (partial_.size() + part.size() > room) return refuse(line_no_ + 1, too_long());
        if (newline == std::string_view::npos) {
            partial_.append(part);
            return true;
        }
        piece.remove_prefix(newline + 1);
        std::string_view line = part;
        // A line that lies whole within the piece is read in place; only one that spans pieces is
        // joined in partial_.
        if (!partial_.empty()) line = partial_.append(part);
        const bool ok = take_line(line);
        partial_.clear();
        if (!ok) return false;
    }
    return error_.empty();
}

bool ScriptReader::take_line(std::string_view line) {
    ++line_no_;
    // Editors may start a plain text file with a byte-order mark.
    if (line_no_ == 1 && line.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK)
        line.remove_prefix(BYTE_ORDER_MARK.size());
    // Catches a first line that used the room for a byte-order mark without having one, 4097 to
    // 4099 bytes long.
    if (line.size() > MAX_LINE_BYTES) return refuse(line_no_, too_long());
    // Has to see the line before the next step cuts comments off, since a recording's marks are
    // comments themselves.
    if (!take_recording_comment(line)) return false;
    // A '#' starts a comment even inside a word, so a path must write it as %23.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = split_words(line);
    if (words.empty()) return true;
    script_.ended = false;  // the closing line is the last one that says anything
    try {
        if (words[0] == "level") {
            take_level(words);
        } else if (words[0] == "save") {
            take_save(words);
        } else if (words[0] == "load") {
            take_load(words);
        } else if (words[0] == "frame") {
            FrameLine f;
            FrameAmounts a;
            parse_frame(words, f, a);
            // Closes this frame's range: the commands added since the previous frame line belong
            // to it.
            f.commands_end = static_cast<uint32_t>(script_.commands.size());
            script_.frames.push_back(f);
            // Only frames with has_amounts have an entry here, so the index into amounts counts
            // those frames, not all of them.
            if (f.has_amounts) script_.amounts.push_back(a);
        } else {
            if (script_.commands.size() == UINT32_MAX) throw Fault{"more commands than a script can hold"};
            script_.commands.push_back(parse_command(words, grid_));
        }
    } catch (const Fault& fault) {
        return refuse(line_no_, fault.what);
    }
    return true;
}

// The first line alone decides whether the script is a recording; in other scripts these comments
// mean nothing. The closing mark sets ended, and take_line clears it again if a line with words
// follows.
bool ScriptReader::take_recording_comment(std::string_view line) {
    if (line_no_ == 1) script_.recording = line.starts_with(RECORDING_MARK);
    if (!script_.recording || line.empty() || line[0] != '#') return true;
    if (line.starts_with(RECORDING_END)) script_.ended = true;
    if (line_no_ == 2 && line.starts_with(RECORDING_FORMAT)) {
        int version = 0;
        for (size_t i = RECORDING_FORMAT.size();
             i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
            version = std::min(version * 10 + (line[i] - '0'), 1000000);
        if (version > SCRIPT_FORMAT)
            return refuse(line_no_, "a recording in script format " + std::to_string(version) +
                                        ", newer than this program plays (formats 1 to " +
                                        std::to_string(SCRIPT_FORMAT) + ")");
    }
    return true;
}

// Call once, after the last piece. On failure out is left empty rather than half filled; on
// success the script is moved out, not copied.
bool ScriptReader::finish(Script& out, std::string& error) {
    if (error_.empty() && !partial_.empty()) {
        // A recording's every line ends with a newline: a last line without
        // one was torn by the cut, and would play as another frame.
        if (script_.recording)
            script_.ended = false;
        else
            take_line(partial_);
        partial_.clear();
    }
    if (!error_.empty()) {
        error = error_;
        out = Script{};
        return false;
    }
    // Commands after the last frame line apply to nothing.
    script_.commands.resize(script_.frames.empty() ? 0 : script_.frames.back().commands_end);
    out = std::move(script_);
    script_ = Script{};
    return true;
}

bool parse_script(std::string_view text, const std::string& name, Script& out, std::string& error,
                  GridSize grid) {
    ScriptReader reader(name, grid);
    // The result can be ignored: a refused line stays in error_, and finish reports it.
    reader.read(text);
    return reader.finish(out, error);
}

bool parse_script(std::FILE* in, const std::string& name, Script& out, std::string& error, GridSize grid) {
    ScriptReader reader(name, grid);
    char buf[1 << 16];
    for (;;) {
        errno = 0;
        const size_t n = std::fread(buf, 1, sizeof buf, in);
        // Copied at once, because the reader's work below may change errno before it is looked at.
        const int err = errno;
        if (n > 0 && !reader.read(std::string_view(buf, n))) break;  // finish gives the line
        // A full buffer says nothing about the end, so reading goes on; a short count means the
        // end of the file or an error, which ferror tells apart.
        if (n == sizeof buf) continue;
        if (!std::ferror(in)) break;  // the end of the file
        if (err == EINTR) {
            std::clearerr(in);
            continue;
        }
        error = rc::shown(name) + ":0: cannot read the script: " + std::strerror(err);
        out = Script{};
        return false;
    }
    return reader.finish(out, error);
}

bool parse_script_fd(int fd, const std::string& name, Script& out, std::string& error, GridSize grid,
                     const LevelResolver& levels) {
    ScriptReader reader(name, grid, levels);
    char buf[1 << 16];
    for (;;) {
        // A pipe or a terminal may keep the read waiting: a stop is looked
        // at between short waits (a signal does not cut a restarted read).
        if (rc::stop_requested()) {
            // False with an empty error tells the caller that a stop was asked for and there is
            // nothing to report.
            error.clear();
            out = Script{};
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        // Waits at most 100 milliseconds, so a stop is noticed within about a tenth of a second
        // even if no input comes. Any poll error but EINTR falls through to read.
        const int waited = ::poll(&ready, 1, 100);
        if (waited == 0 || (waited < 0 && errno == EINTR)) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = rc::shown(name) + ":0: cannot read the script: " + std::strerror(errno);
            out = Script{};
            return false;
        }
        // Zero bytes is the end of the input. A refused line ends the loop as well, and finish
        // then returns its error.
        if (n == 0 || !reader.read(std::string_view(buf, static_cast<size_t>(n)))) break;
    }
    return reader.finish(out, error);
}

}  // namespace replay
