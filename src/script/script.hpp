// The replay script: what each frame line holds and the commands applied
// before it. The whole text is checked before anything runs; what is kept is
// compact (a frame line in 12 bytes, the rare other commands apart), and the
// text itself is never held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_file.hpp"

namespace rc {
struct SaveState;
}

namespace replay {

struct Pose {
    double x, y;
    float dir;
    double plane_x, plane_y;
};
struct Spawn {
    int32_t type;
    double x, y, w, h;
    uint64_t texture;
    double uv_x, uv_y;
};
struct CellChange {
    int x, y;
    int16_t value;
};

struct Command {
    enum class Kind {
        POSE,
        SPAWN,
        GUN,
        FLOORS,
        CELL,
        HUD,
        FPS_COUNTER,
        FOV,
        MINIMAP,
        LEVEL,
        SAVE,
        LOAD,
        SEED
    } kind;
    Pose pose{};
    Spawn spawn{};
    int32_t gun = 0;
    bool floors = true;  // floors, the on or off of hud and fps_counter, minimap fit
    double fov = 0.0;    // degrees
    CellChange cell{};
    uint32_t level = 0;  // LEVEL: the entry of Script::levels to put in place; SAVE: of
    // Script::saves; LOAD: of Script::loads
    uint64_t seed = 0;  // SEED: the generator's new seed
};

struct FrameLine {
    float dt = 0.0f;
    // The commands before this line are Script::commands from the previous
    // line's commands_end (0 for the first line) up to this one.
    uint32_t commands_end = 0;
    uint8_t keys = 0;  // bit i: SCRIPT_KEYS[i] is held
    // Whether the line gives turn or move amounts: they are the next entry of
    // Script::amounts, in the order of the lines that give them.
    bool has_amounts = false;
};
static_assert(sizeof(FrameLine) <= 12, "a million frame lines fit in 12 MB");

// A frame line's turn=T and move=F,S: the mouse's and the sticks' share of
// the frame, as the game read it (zero where the line leaves them out).
struct FrameAmounts {
    float turn = 0.0f;
    float forward = 0.0f;
    float side = 0.0f;
};

struct Script {
    std::vector<FrameLine> frames;
    std::vector<FrameAmounts> amounts;  // one for each frame line that has_amounts
    std::vector<Command> commands;      // in script order; those after the last frame line are dropped
    // A recording: its first line is the header the game writes. ended: its
    // last line is the line the game writes when it finishes one; a recording
    // without it was cut short (a crash, a kill, a full disk).
    bool recording = false;
    bool ended = false;
    // "level PATH SHA256", before the first frame line: the level the script
    // runs in (PATH as written, escapes undone), or empty for the built-in one.
    std::string level_path;
    std::string level_sha256;
    // The level of each level line, as the resolver loaded it (the caller
    // owns them): the first is the starting one where the script names it; a
    // level line after a frame line is a LEVEL command, the level read again
    // at that frame.
    std::vector<rc::LoadedLevel*> levels;
    // The files of the save commands, in script order (escapes undone): the
    // game's state is written to each where the script reaches it.
    std::vector<std::string> saves;
    // "load PATH SHA256": a save put in place of the run at that point (a
    // recording of a game that loaded one), PATH as written (escapes undone),
    // SHA256 its file's; loads: each read, once the script is read whole from
    // a file (null until then).
    struct SaveName {
        std::string path;
        std::string sha256;
    };
    std::vector<SaveName> load_names;
    std::vector<std::shared_ptr<const rc::SaveState>> loads;
};

// The grid a script's cell commands must name cells of: the built-in
// level's, or the level the script runs in.
struct GridSize {
    int32_t width = 30;
    int32_t height = 30;
};

// Called at a script's level line with its path and SHA-256, and whether it
// is the starting one: loads that level (its own caller keeps it) and gives
// it and its grid, or null with why.
using LevelResolver = std::function<rc::LoadedLevel*(const std::string& path, const std::string& sha256,
                                                     bool start, GridSize& grid, std::string& why)>;

// The lines the game writes around a recording. The format's version in the
// header changes only together with a reader that still plays every older
// version: a recording plays the same forever. A newer version than the
// reader knows is refused.
// 2: frame lines may give turn= and move=; 3: frame lines may hold E.
inline constexpr int SCRIPT_FORMAT = 3;
inline constexpr std::string_view RECORDING_MARK = "# Recorded by raycaster --record";
inline constexpr std::string_view RECORDING_FORMAT = "# Replay script format ";
inline constexpr std::string_view RECORDING_END = "# The recording ends here";

// The keys a frame line may list: their names in a script and their
// graphics library codes, in the order a recording writes them.
struct ScriptKey {
    const char* name;
    int code;
};
inline constexpr int SCRIPT_KEY_COUNT = 8;
static_assert(SCRIPT_KEY_COUNT <= 8, "a frame line's keys are the bits of one byte");
extern const ScriptKey SCRIPT_KEYS[SCRIPT_KEY_COUNT];

// The key's bit in FrameLine::keys; 0 for a key no script can list.
uint8_t script_key_bit(int code);

// The codes of the keys in a held set, in the order of SCRIPT_KEYS. codes is
// emptied first and keeps its room, so a buffer used frame after frame
// allocates only once.
void key_codes(uint8_t keys, std::vector<int>& codes);

// The commands applied at the start of frame line i, in script order.
std::span<const Command> commands_before(const Script& script, size_t i);

// Reads a script piece by piece, as it comes in, keeping only the compact
// form: a line is checked as soon as it is whole.
class ScriptReader {
public:
    explicit ScriptReader(const std::string& name, GridSize grid = {}, LevelResolver levels = {});
    // Takes the next piece of the text. False once a line has been refused.
    bool read(std::string_view piece);
    // After the last piece: the script, or false with error holding
    // "NAME:LINE: what is wrong" and out empty.
    bool finish(Script& out, std::string& error);

private:
    bool take_line(std::string_view line);
    bool take_recording_comment(std::string_view line);
    bool take_level(const std::vector<std::string_view>& words);
    bool take_save(const std::vector<std::string_view>& words);
    bool take_load(const std::vector<std::string_view>& words);
    bool refuse(size_t line_no, const std::string& what);

    std::string name_;
    GridSize grid_;
    LevelResolver levels_;
    std::string partial_;  // the line read so far, no longer than a line may be
    size_t line_no_ = 0;   // lines taken
    Script script_;
    std::string error_;
};

// On a fault, error holds "NAME:LINE: what is wrong", out is empty and false
// is returned.
bool parse_script(std::string_view text, const std::string& name, Script& out, std::string& error,
                  GridSize grid = {});
// The same, reading a file to its end; a failed read is "NAME:0: cannot read
// the script: reason".
bool parse_script(std::FILE* in, const std::string& name, Script& out, std::string& error,
                  GridSize grid = {});
// The same, reading a descriptor (a file, a pipe, a terminal) as its text
// comes. A stop asked for by a signal ends the wait: false with error empty.
bool parse_script_fd(int fd, const std::string& name, Script& out, std::string& error, GridSize grid = {},
                     const LevelResolver& levels = {});

}  // namespace replay
