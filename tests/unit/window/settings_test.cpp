// The settings file: the defaults, the presets, and one line for every fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <raylib.h>

#include "support/run_process.hpp"
#include "window/key_names.hpp"
#include "window/settings.hpp"

using namespace rc;

namespace {

bool same(const Settings& a, const Settings& b) {
    return a.keys.keys == b.keys.keys && a.mouse.turn == b.mouse.turn &&
           a.mouse.sensitivity == b.mouse.sensitivity && a.mouse.invert == b.mouse.invert &&
           a.gamepad.enabled == b.gamepad.enabled && a.gamepad.dead_zone == b.gamepad.dead_zone &&
           a.gamepad.sensitivity == b.gamepad.sensitivity && a.gamepad.invert == b.gamepad.invert &&
           a.view.hud == b.view.hud && a.view.fps_counter == b.view.fps_counter && a.view.fov == b.view.fov &&
           a.view.scale == b.view.scale && a.view.fps == b.view.fps && a.view.vsync == b.view.vsync &&
           a.view.minimap == b.view.minimap && a.view.resolution == b.view.resolution &&
           a.view.size == b.view.size;
}

Settings parsed(const std::string& text) {
    Settings s;
    std::string error;
    EXPECT_TRUE(parse_settings(text, "s.toml", s, error)) << error;
    return s;
}

}  // namespace

TEST(Settings, ThePrintedDefaultsReadBackAsTheDefaults) {
    const std::string text = default_settings_text();
    EXPECT_TRUE(same(parsed(text), Settings{}));
    EXPECT_TRUE(same(parsed(""), Settings{}));
    // Every action is in the file, each with its comment.
    for (const ActionName& a : ACTION_NAMES)
        EXPECT_NE(text.find(std::string("\n") + a.key + " = "), std::string::npos);
}

TEST(Settings, TheClassicKeysAreTheGamesOwn) {
    const Bindings b = classic_bindings();
    EXPECT_EQ(b[Action::FORWARD], std::vector<int>{KEY_W});
    EXPECT_EQ(b[Action::TURN_LEFT], std::vector<int>{KEY_A});
    EXPECT_EQ(b[Action::STRAFE], std::vector<int>{KEY_LEFT_ALT});
    EXPECT_TRUE(b[Action::STRAFE_LEFT].empty());
    EXPECT_EQ(b[Action::MAP], std::vector<int>{KEY_RIGHT_ALT});
    EXPECT_EQ(b[Action::FULLSCREEN], std::vector<int>{KEY_F11});
}

TEST(Settings, PresetsListsAndValues) {
    const int MOUSE_LEFT = MOUSE_CODE_BASE + MOUSE_BUTTON_LEFT;
    struct Case {
        const char* name;
        std::string text;
        Action action;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"modern strafes on A", "[keys]\npreset = \"modern\"\n", Action::STRAFE_LEFT, {KEY_A}},
        {"modern turns on the arrows", "[keys]\npreset = \"modern\"\n", Action::TURN_RIGHT, {KEY_RIGHT}},
        {"modern fires with the mouse too",
         "[keys]\npreset = \"modern\"\n",
         Action::FIRE,
         {KEY_SPACE, MOUSE_LEFT}},
        {"a list replaces the preset's",
         "[keys]\nforward = [\"I\", \"up\"]\npreset = \"modern\"\n",
         Action::FORWARD,
         {KEY_I, KEY_UP}},
        {"a key given elsewhere leaves the preset's action",
         "[keys]\npreset = \"modern\"\nturn_left = [\"A\"]\n",
         Action::STRAFE_LEFT,
         {}},
        {"one name alone is a list of one",
         "[keys]\nfire = \"left_control\"\n",
         Action::FIRE,
         {KEY_LEFT_CONTROL}},
        {"an empty list unbinds", "[keys]\nscreenshot = []\n", Action::SCREENSHOT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed(c.text).keys[c.action], c.keys);
    }
    EXPECT_TRUE(parsed("[keys]\npreset = \"modern\"\n").mouse.turn);
    EXPECT_FALSE(parsed("[keys]\npreset = \"modern\"\n[mouse]\nturn = false\n").mouse.turn);
    const Settings s = parsed(
        "[mouse]\nsensitivity = 2\ninvert = true\n[gamepad]\nenabled = true\ndead_zone = 0.3\n"
        "[view]\nhud = true\nfov = 90.0\nscale = \"integer\"\nfps = 0\nvsync = true\nminimap = \"fit\"\n");
    EXPECT_EQ(s.mouse.sensitivity, 2.0);
    EXPECT_TRUE(s.mouse.invert);
    EXPECT_TRUE(s.gamepad.enabled);
    EXPECT_EQ(s.gamepad.dead_zone, 0.3);
    EXPECT_TRUE(s.view.hud);
    EXPECT_EQ(s.view.fov, 90.0);
    EXPECT_EQ(s.view.scale, ViewSettings::Scale::INTEGER);
    EXPECT_EQ(s.view.fps, 0);
    EXPECT_TRUE(s.view.vsync);
    EXPECT_EQ(s.view.minimap, ViewSettings::Minimap::FIT);
}

TEST(Settings, AFaultIsItsFileItsLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"[sound]\nvolume = 1\n",
         "s.toml:1: unknown section [sound] (the sections are keys, mouse, gamepad, view)"},
        {"volume = 1\n", "s.toml:1: unknown setting 'volume' outside a section"},
        {"keys = 1\n", "s.toml:1: 'keys' must be a section, [keys]"},
        {"[keys]\n\njump = [\"SPACE\"]\n", "s.toml:3: unknown setting 'jump' in [keys]"},
        {"[mouse]\nturn = \"yes\"\n", "s.toml:2: mouse.turn must be true or false"},
        {"[mouse]\nsensitivity = \"high\"\n", "s.toml:2: mouse.sensitivity must be a number"},
        {"[mouse]\nsensitivity = 0\n", "s.toml:2: mouse.sensitivity must be from 0.01 to 100"},
        {"[view]\nfps = 30.5\n", "s.toml:2: view.fps must be a whole number from 0 (no cap) to 1000"},
        {"[view]\nscale = \"stretch\"\n",
         "s.toml:2: view.scale must be \"fit\" or \"integer\", not \"stretch\""},
        {"[view]\nresolution = \"4k\"\n",
         "s.toml:2: view.resolution must be \"design\", \"window\" or \"WIDTHxHEIGHT from 160x90 to "
         "7680x4320\", not \"4k\""},
        {"[view]\nresolution = \"159x90\"\n",
         "s.toml:2: view.resolution must be \"design\", \"window\" or \"WIDTHxHEIGHT from 160x90 to "
         "7680x4320\", not \"159x90\""},
        {"[view]\nresolution = \"7680x4321\"\n",
         "s.toml:2: view.resolution must be \"design\", \"window\" or \"WIDTHxHEIGHT from 160x90 to "
         "7680x4320\", not \"7680x4321\""},
        {"[view]\nresolution = 1080\n",
         "s.toml:2: view.resolution must be \"design\", \"window\" or \"WIDTHxHEIGHT from 160x90 to "
         "7680x4320\""},
        {"[keys]\npreset = \"doom\"\n",
         "s.toml:2: keys.preset must be \"classic\" or \"modern\", not \"doom\""},
        {"[keys]\nforward = [\"W\",\n  \"JUMP\"]\n", "s.toml:3: unknown key name \"JUMP\" in keys.forward"},
        {"[keys]\nforward = 87\n", "s.toml:2: keys.forward must be a key name or a list of key names"},
        {"[keys]\nfire = [\"escape\"]\n", "s.toml:2: ESCAPE closes the window and cannot be bound"},
        {"[keys]\nforward = [\"W\", \"w\"]\n", "s.toml:2: key \"W\" is listed twice in keys.forward"},
        {"[keys]\nfire = [\"SPACE\"]\nmap = [\"TAB\"]\nforward = [\"space\"]\n",
         "s.toml:4: key \"SPACE\" is bound to both forward and fire"},
        {"[keys]\nback = [\"Q\"]\n\nturn_left = [\"Q\"]\n",
         "s.toml:4: key \"Q\" is bound to both back and turn_left"},
        {"[view]\nhud = true\nhud = false\n",
         "s.toml:3: Error while parsing key-value pair: cannot redefine existing boolean 'hud'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        s.view.fps = 7;
        std::string error;
        EXPECT_FALSE(parse_settings(c.text, "s.toml", s, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s.view.fps, 7) << "a refused file changes nothing";
    }
}

TEST(Settings, TheFileIsFoundInTheConfigFolder) {
    struct Case {
        const char* config;  // null: unset
        const char* home;
        std::string path;
    };
    const Case cases[] = {
        {"/c", "/h", "/c/raycaster/settings.toml"},
        {"", "/h", "/h/.config/raycaster/settings.toml"},
        {nullptr, "/h", "/h/.config/raycaster/settings.toml"},
        {nullptr, nullptr, ""},
    };
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string keep_config = old_config ? old_config : "", keep_home = old_home ? old_home : "";
    for (const Case& c : cases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(default_settings_path(), c.path);
    }
    old_config ? setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    old_home ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
}

TEST(Settings, AMissingFileIsAFaultOnlyWhenNamed) {
    Settings s;
    std::string error;
    EXPECT_TRUE(load_settings("/no/such/settings.toml", false, s, error));
    EXPECT_FALSE(load_settings("/no/such/settings.toml", true, s, error));
    EXPECT_EQ(error, "/no/such/settings.toml:0: cannot read the settings: No such file or directory");
}

TEST(KeyNames, NamesAndCodesBothWays) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {{"W", KEY_W},
                          {"up", KEY_UP},
                          {"Left_Alt", KEY_LEFT_ALT},
                          {"F11", KEY_F11},
                          {"KP_5", KEY_KP_5},
                          {"ZERO", KEY_ZERO},
                          {"SPACE", KEY_SPACE},
                          {"MOUSE_RIGHT", MOUSE_CODE_BASE + MOUSE_BUTTON_RIGHT}};
    for (const Case& c : cases) {
        EXPECT_EQ(key_code_named(c.name), c.code) << c.name;
        EXPECT_EQ(key_code_named(key_name(c.code)), c.code) << c.name;
    }
    for (const char* bad : {"", "ESCAPE", "KEY_W", "WW", "F13"}) EXPECT_FALSE(key_code_named(bad)) << bad;
}

TEST(Settings, ARecordingStartsWithTheViewItWasMadeWith) {
    struct Case {
        std::string text;
        std::string commands;
    };
    const Case cases[] = {
        {"", ""},
        {"[view]\nfov = 66.84\nscale = \"integer\"\nfps = 144\n", ""},
        {"[view]\nhud = true\n", "hud on\n"},
        {"[view]\nfov = 90\nminimap = \"fit\"\nfps_counter = true\n",
         "fps_counter on\nfov 90\nminimap fit\n"},
        {"[view]\nfov = 75.5\n", "fov 75.5\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(view_commands(parsed(c.text)), c.commands) << c.text;
}

TEST(Settings, TheReadmeShowsThePrintedFileAsItIs) {
    const std::string readme = testsupport::read_file(std::string(RAYCASTER_SOURCE_DIR) + "/README.md");
    EXPECT_NE(readme.find("```toml\n" + default_settings_text() + "```\n"), std::string::npos)
        << "README.md's settings file is not what --print-settings prints";
}

// The view's resolution: 800 x 450 as built ("design"), the window's own pixels, or
// a size of any shape within the renderer's range.
TEST(Settings, TheResolutionIsAsBuiltTheWindowsOwnOrASize) {
    struct Case {
        const char* value;
        ViewSettings::Resolution resolution;
        ViewSize size;
    };
    const Case cases[] = {
        {"design", ViewSettings::Resolution::BUILT_IN, DEFAULT_VIEW},
        {"window", ViewSettings::Resolution::WINDOW, DEFAULT_VIEW},
        {"1920x1080", ViewSettings::Resolution::SIZE, {1920, 1080}},
        {"801X451", ViewSettings::Resolution::SIZE, {801, 451}},
        {"160x90", ViewSettings::Resolution::SIZE, {160, 90}},
        {"7680x4320", ViewSettings::Resolution::SIZE, {7680, 4320}},
        {"450x800", ViewSettings::Resolution::SIZE, {450, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Settings s = parsed(std::string("[view]\nresolution = \"") + c.value + "\"\n");
        EXPECT_EQ(s.view.resolution, c.resolution);
        EXPECT_EQ(s.view.size, c.size);
    }
}
