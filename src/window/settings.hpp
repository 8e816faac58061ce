// The player's settings: which keys do what, the mouse, the gamepad, the
// view and the sound. Read from a TOML file; every default is the game as it was built.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.hpp"
#include "model/frame.hpp"

namespace rc {

// Everything a key can be bound to.
enum class Action {
    FORWARD,
    BACK,
    TURN_LEFT,
    TURN_RIGHT,
    STRAFE,  // held: turning keys strafe instead
    STRAFE_LEFT,
    STRAFE_RIGHT,
    FIRE,
    USE,  // a door, a secret wall or a switch ahead, once a press
    MAP,
    FULLSCREEN,
    SCREENSHOT,
    HELP,  // held: the keys in force over the picture
    MUTE,  // every sound off, and on again
    SAVE,  // the run into the quick save
    LOAD,  // the quick save in place of the run
};
inline constexpr int ACTION_COUNT = 16;

// Which actions are held (or pressed), by Action.
using ActionSet = std::array<bool, ACTION_COUNT>;

// An action's name in the settings file and what it does, for the file's
// comments and the help over the picture.
struct ActionName {
    const char* key;
    const char* what;
};
extern const ActionName ACTION_NAMES[ACTION_COUNT];

// The key codes (see key_names.hpp) bound to each action.
struct Bindings {
    std::array<std::vector<int>, ACTION_COUNT> keys;
    const std::vector<int>& operator[](Action a) const { return keys[static_cast<int>(a)]; }
    std::vector<int>& operator[](Action a) { return keys[static_cast<int>(a)]; }
};

// The game's own keys: W/S walk, A/D turn, Left Alt with A/D strafes.
Bindings classic_bindings();
// W/S walk, A/D strafe, the arrows turn (the mouse too, in the preset).
Bindings modern_bindings();

struct MouseSettings {
    bool turn = false;         // captured pointer; sideways motion turns
    double sensitivity = 1.0;  // 1: MOUSE_TURN_PER_PIXEL radians a pixel
    bool invert = false;
};

struct GamepadSettings {
    bool enabled = false;
    double dead_zone = 0.2;    // of the stick's travel, ignored around the centre
    double sensitivity = 1.0;  // 1: a full right stick turns GAMEPAD_TURN_RATE radians a second
    bool invert = false;       // the right stick turns the other way
};

struct ViewSettings {
    enum class Scale { FIT, INTEGER };
    enum class Minimap { CLASSIC, FIT };
    // The 3D view's pixels: 800 x 450, the window's own (following its
    // size), or `size`.
    enum class Resolution { BUILT_IN, WINDOW, SIZE };
    bool hud = false;
    bool fps_counter = false;
    double fov = DEFAULT_FOV;  // degrees; DEFAULT_FOV keeps the built-in camera plane
    Scale scale = Scale::FIT;
    int fps = 60;  // 0: no cap
    bool vsync = false;
    Minimap minimap = Minimap::CLASSIC;
    Resolution resolution = Resolution::BUILT_IN;
    ViewSize size = DEFAULT_VIEW;  // with Resolution::SIZE
};

struct SoundSettings {
    bool enabled = true;        // false: no audio device is opened
    double volume = 0.8;        // every sound and the music, 0 to 1
    double music_volume = 0.5;  // a level's music, under volume
};

inline constexpr double MOUSE_TURN_PER_PIXEL = 0.0025;
inline constexpr double GAMEPAD_TURN_RATE = 3.0;

struct Settings {
    Bindings keys = classic_bindings();
    MouseSettings mouse;
    GamepadSettings gamepad;
    ViewSettings view;
    SoundSettings sound;
};

// $XDG_CONFIG_HOME/raycaster/settings.toml, or ~/.config/... when that is
// unset or empty; empty when neither variable is set.
std::string default_settings_path();

// Reads settings from TOML text. On a fault, error is "NAME:LINE: what is
// wrong" and out is left as it was.
bool parse_settings(std::string_view text, const std::string& name, Settings& out, std::string& error);

// The largest settings file read: a settings file is small, and a larger one
// is refused by its size before it is read.
inline constexpr size_t MAX_SETTINGS_BYTES = size_t{1} << 20;

// Reads the file. A missing file is a fault only when required.
bool load_settings(const std::string& path, bool required, Settings& out, std::string& error);

// A complete settings file of the defaults, a comment on each setting.
std::string default_settings_text();

// The keys in force, a line an action (and the mouse and the gamepad when
// they are on), for the help over the picture.
std::vector<std::string> help_lines(const Settings& settings);

// The script commands that give a replay of a recording the view the player
// had (the HUD, the frame counter), a line each; empty at the defaults.
std::string view_commands(const Settings& settings);

}  // namespace rc
