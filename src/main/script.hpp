// The replay script: what each frame line holds and the commands applied
// before it. The whole text is checked before anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

struct Pose { double x, y; float dir; double plane_x, plane_y; };
struct Spawn { int32_t type; double x, y, w, h; uint64_t texture; double uv_x, uv_y; };
struct CellChange { int x, y; int16_t value; };

struct Command {
    enum class Kind { POSE, SPAWN, GUN, FLOORS, CELL } kind;
    Pose pose{};
    Spawn spawn{};
    int32_t gun = 0;
    bool floors = true;
    CellChange cell{};
};

struct FrameLine {
    std::vector<Command> before;  // applied at the start of this frame, in script order
    float dt = 0.0f;
    std::vector<int> keys;        // graphics library key codes
};

struct Script {
    std::vector<FrameLine> frames;
};

// The keys a frame line may list: their names in a script and their
// graphics library codes, in the order a recording writes them.
struct ScriptKey {
    const char* name;
    int code;
};
inline constexpr int SCRIPT_KEY_COUNT = 7;
extern const ScriptKey SCRIPT_KEYS[SCRIPT_KEY_COUNT];

// On a fault, error holds "NAME:LINE: what is wrong" and false is returned.
bool parse_script(std::string_view text, const std::string& name, Script& out, std::string& error);

}  // namespace replay
