// The settings file: the defaults, the presets, and one line for every fault.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <raylib.h>

#include "support/run_process.hpp"
#include "window/key_names.hpp"
#include "window/settings.hpp"
#include "window/toml_depth.hpp"

using namespace rc;
using testsupport::TempDir;

namespace {

// Fields are compared one by one, so a setting takes part in these tests only once it is listed
// here. Numbers are compared exactly: a printed default must read back as the very same value.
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

// A failed parse is reported and the test goes on with what s holds. It has to be EXPECT_TRUE,
// since the ASSERT macros only work in functions that return nothing.
Settings parsed(const std::string& text) {
    Settings s;
    std::string error;
    EXPECT_TRUE(parse_settings(text, "s.toml", s, error)) << error;
    return s;
}

}  // namespace

TEST(Settings, ThePrintedDefaultsReadBackAsTheDefaults) {
    // The printed text and an empty file must mean the same, so that saving the printed file
    // unedited changes no setting compared here.
    const std::string text = default_settings_text();
    EXPECT_TRUE(same(parsed(text), Settings{}));
    EXPECT_TRUE(same(parsed(""), Settings{}));
    // Every action is in the file, each with its comment.
    for (const ActionName& a : ACTION_NAMES)
        EXPECT_NE(text.find(std::string("\n# ") + a.key + " = "), std::string::npos);
}

namespace {

// The text with every "from" (which must be there) replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The first match is the one replaced. A missing one fails the test and gives the text back
    // unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The list after "key = " or "modern: " on a printed line, as a one-line file
// that gives it to the action.
std::string list_after(const std::string& line, const std::string& mark, const std::string& action) {
    // With the mark "use = " and the action use, a line holding use = ["E"] becomes a [keys]
    // section with that one setting. The cut runs up to and including the first closing bracket.
    // An empty result means the mark is not on the line, which the caller reads as no modern list
    // being shown.
    const size_t at = line.find(mark);
    if (at == std::string::npos) return "";
    const size_t start = at + mark.size();
    return "[keys]\n" + action + " = " + line.substr(start, line.find(']', start) - start + 1) + "\n";
}

}  // namespace

TEST(Settings, ThePrintedFileLeavesTheKeysToThePreset) {
    const std::string text = default_settings_text();
    const Settings modern = parsed("[keys]\npreset = \"modern\"\n");
    // This works only because the printed key lists are comments: an active list would win over
    // the preset and keep the classic keys.
    const Settings switched = parsed(replaced(text, "preset = \"classic\"", "preset = \"modern\""));
    EXPECT_TRUE(same(switched, modern)) << "the printed file with only its preset changed is not the preset";
    // Turning with the mouse is the preset's to decide as well, so the printed file must not set
    // it in an active line.
    EXPECT_TRUE(switched.mouse.turn);
    // Each commented line shows what the presets give: the classic list, and
    // the modern one where it differs.
    const Bindings classic_keys = classic_bindings(), modern_keys = modern_bindings();
    for (int a = 0; a < ACTION_COUNT; ++a) {
        const std::string key = ACTION_NAMES[a].key;
        SCOPED_TRACE(key);
        const size_t at = text.find("\n# " + key + " = ");
        ASSERT_NE(at, std::string::npos);
        // The match starts at the newline before the line, hence the + 1; the length stops just
        // short of the newline that ends it.
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        EXPECT_EQ(parsed(list_after(line, key + " = ", key)).keys.keys[a], classic_keys.keys[a]);
        const std::string shown_modern = list_after(line, "modern: ", key);
        // With no modern list shown there is nothing to read back, and this compares the modern
        // keys with themselves. The check after it then demands that the two presets agree on this
        // action, so a missing list cannot slip by.
        EXPECT_EQ(shown_modern.empty() ? modern_keys.keys[a] : parsed(shown_modern).keys.keys[a],
                  modern_keys.keys[a]);
        EXPECT_EQ(shown_modern.empty(), classic_keys.keys[a] == modern_keys.keys[a]);
    }
    // Taking the "#" away from every such line changes nothing at the classic
    // preset, and keeps the classic keys at the modern one.
    std::string uncommented = text;
    // Only a comment with a single word before " = " is taken for a setting: the first space after
    // "# " must be the one of the equals sign, and on the same line. Prose comments keep their
    // mark, as they would not parse without it.
    for (size_t at = 0; (at = uncommented.find("\n# ", at)) != std::string::npos; ++at) {
        const size_t eq = uncommented.find(" = ", at);
        const size_t end = uncommented.find('\n', at + 1);
        if (eq < end && uncommented.find(' ', at + 3) == eq) uncommented.erase(at + 1, 2);
    }
    EXPECT_TRUE(same(parsed(uncommented), Settings{}));
    // The comparison covers mouse.turn too, which the modern preset would switch on, so the
    // uncommented lines must pin that along with the keys.
    const Settings pinned = parsed(replaced(uncommented, "preset = \"classic\"", "preset = \"modern\""));
    EXPECT_TRUE(same(pinned, Settings{}));
}

// Strafe left has no key here, because the classic way to strafe is Left Alt held with a turning
// key.
TEST(Settings, TheClassicKeysAreTheGamesOwn) {
    const Bindings b = classic_bindings();
    EXPECT_EQ(b[Action::FORWARD], std::vector<int>{KEY_W});
    EXPECT_EQ(b[Action::TURN_LEFT], std::vector<int>{KEY_A});
    EXPECT_EQ(b[Action::STRAFE], std::vector<int>{KEY_LEFT_ALT});
    EXPECT_TRUE(b[Action::STRAFE_LEFT].empty());
    EXPECT_EQ(b[Action::MAP], std::vector<int>{KEY_RIGHT_ALT});
    EXPECT_EQ(b[Action::FULLSCREEN], std::vector<int>{KEY_F11});
    EXPECT_EQ(b[Action::USE], std::vector<int>{KEY_E});
}

TEST(Settings, PresetsListsAndValues) {
    // Mouse buttons share one range of numbers with the keys, shifted by MOUSE_CODE_BASE, so a
    // single list can hold both.
    const int MOUSE_LEFT = MOUSE_CODE_BASE + MOUSE_BUTTON_LEFT;
    struct Case {
        const char* name;
        std::string text;
        Action action;
        std::vector<int> keys;
    };
    // The preset is the base whatever its place in the file: a list written above the preset line
    // still replaces the preset's. A key named in a list is also taken from the preset's other
    // action: turn_left on A leaves strafe_left empty. Key names are read in either case.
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
        {"modern uses with E too", "[keys]\npreset = \"modern\"\n", Action::USE, {KEY_E}},
        {"use rebound", "[keys]\nuse = [\"F\", \"ENTER\"]\n", Action::USE, {KEY_F, KEY_ENTER}},
        {"E given to fire leaves use", "[keys]\nfire = [\"E\"]\n", Action::USE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed(c.text).keys[c.action], c.keys);
    }
    // The preset chooses a default for mouse turning, and a line in [mouse] overrules it.
    EXPECT_TRUE(parsed("[keys]\npreset = \"modern\"\n").mouse.turn);
    EXPECT_FALSE(parsed("[keys]\npreset = \"modern\"\n[mouse]\nturn = false\n").mouse.turn);
    // Whole numbers are accepted where a fraction is possible, as in sensitivity = 2, and fps = 0
    // is a valid value meaning no cap.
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

// The parts one after the other (a + of a literal and a string trips a
// false warning of the compiler's).
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
}

TEST(Settings, AFaultIsItsFileItsLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The line is that of the faulty value, not of the setting: "JUMP" on the second line of a
    // list is reported at 3. For a key bound twice it is the later of the two lines, while the
    // actions are named in their own order: forward comes before fire although fire stands first
    // in the file. The sizes 159x90 and 7680x4321 miss the range by one, and the nesting cases go
    // past the limit of 64.
    const Case cases[] = {
        {"[audio]\nvolume = 1\n",
         "s.toml:1: unknown section [audio] (the sections are keys, mouse, gamepad, view, sound)"},
        {"[sound]\nvolume = 1.5\n", "s.toml:2: sound.volume must be from 0 to 1"},
        {"[sound]\nmusic_volume = -0.1\n", "s.toml:2: sound.music_volume must be from 0 to 1"},
        {"[sound]\nenabled = 1\n", "s.toml:2: sound.enabled must be true or false"},
        {"[sound]\nloud = true\n", "s.toml:2: unknown setting 'loud' in [sound]"},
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
        // A name that holds a newline stays on the one line.
        {"[keys]\nfire = \"\"\"a\n[b]\"\"\"\n", "s.toml:2: unknown key name \"a\\n[b]\" in keys.fire"},
        // Nesting and size beyond the reader's limits.
        {joined({"a", std::string(200, '.'), " = 1\n"}),
         "s.toml:1: too deeply nested (table, key parts, arrays and inline tables more than 64 deep)"},
        {joined({"[keys]\n[", std::string(64, 'a'), std::string(64, '.'), "b]\n"}),
         "s.toml:2: too deeply nested (table, key parts, arrays and inline tables more than 64 deep)"},
        {joined({"[view]\nx = ", std::string(65, '['), std::string(65, ']'), "\n"}),
         "s.toml:2: too deeply nested (table, key parts, arrays and inline tables more than 64 deep)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        // A marker set before the call: settings filled in or reset before the fault was found
        // would overwrite the 7. The caller can thus go on using what it had.
        s.view.fps = 7;
        std::string error;
        EXPECT_FALSE(parse_settings(c.text, "s.toml", s, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s.view.fps, 7) << "a refused file changes nothing";
    }
}

TEST(Settings, ASyntaxFaultIsSaidInPlainWords) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Each text breaks the TOML grammar itself, before any setting is looked at. A string or list
    // left open is reported where it starts, even if the file ends later. TOML allows no leading
    // zero, so 060 is not a number, and the byte ff cannot occur in UTF-8.
    const Case cases[] = {
        {"[view]\nscale = \"fit\nhud = true\n",
         "s.toml:2: a string is not closed: end it with \" on the same line"},
        {"[view]\nscale = 'fit\n", "s.toml:2: a string is not closed: end it with ' on the same line"},
        {"[view]\nscale = \"\"\"fit\n", "s.toml:2: a string is not closed: the file ends inside it"},
        {"[view]\nscale = \"f\\it\"\n",
         "s.toml:2: a string holds an unknown escape (a backslash is written \\\\)"},
        {"[view]\n\nhud true\n", "s.toml:3: a setting needs '=' between its name and its value"},
        {"[view]\nhud =\n", "s.toml:2: a setting has no value after '='"},
        {"[view]\nhud = true false\n",
         "s.toml:2: something follows the value: one value a line, and a comment starts with #"},
        {"[view]\nhud = yes\n",
         "s.toml:2: the value is not one the settings take: text needs quotes (\"fit\"), true and false are lower "
         "case"},
        {"[view]\nhud = True\n",
         "s.toml:2: the value is not one the settings take: text needs quotes (\"fit\"), true and false are lower "
         "case"},
        {"[view]\nfov = 66..84\n", "s.toml:2: the value is not a number"},
        {"[view]\nfps = 060\n", "s.toml:2: the value is not a number"},
        {"[view]\nhud = true\nhud = false\n", "s.toml:3: setting 'hud' is given twice"},
        {"[view]\nhud = true\n[mouse]\n[view]\n", "s.toml:4: section [view] is given twice"},
        {"[view\nhud = true\n", "s.toml:1: a section's name is not closed: ']' is missing"},
        {"[view]]\n", "s.toml:1: something follows the section's name: one [name] a line"},
        {"[keys]\nforward = [\"W\" \"UP\"]\n",
         "s.toml:2: a list is not closed or lacks a comma: a list is [\"W\", \"UP\"]"},
        {"[keys]\nforward = [\"W\",\n",
         "s.toml:2: a list is not closed or lacks a comma: a list is [\"W\", \"UP\"]"},
        {"[keys]\n= [\"W\"]\n",
         "s.toml:2: this line is neither a setting (name = value), a section ([name]) nor a comment (#)"},
        {"[view]\nhud = \"\xff\"\n", "s.toml:2: the file is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        std::string error;
        EXPECT_FALSE(parse_settings(c.text, "s.toml", s, error));
        EXPECT_EQ(error, c.error);
    }
}

// Within the limits, strings and comments that look like nesting are not.
TEST(Settings, NestingWithinTheLimitAndLookalikesAreRead) {
    // Brackets and dots in a comment do not count as nesting, and a list may run over several
    // lines.
    const std::string cases[] = {
        "[keys]\nfire = [\"SPACE\"] # [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n",
        joined({"[view]\nfps = 60\n# ", std::string(100, '.'), "\n"}),
        "[keys]\nfire = [\"SPACE\", \n  \"ENTER\"]\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Settings s;
        std::string error;
        EXPECT_TRUE(parse_settings(text, "s.toml", s, error)) << error;
    }
    // The result is the first line that is too deep, or 0 for none. 63 dots make 64 key parts,
    // which is exactly the limit and still allowed.
    EXPECT_EQ(toml_too_deep_line(joined({"a", std::string(63, '.'), "b = 1\n"})), 0);
    // The key counts as one level and the arrays as 63 more, so this is 64 deep as well.
    EXPECT_EQ(toml_too_deep_line(joined({"a = ", std::string(63, '['), std::string(63, ']'), "\n"})), 0);
    // Inside a string that spans lines the 100 brackets are plain text. The scan has to keep track
    // of open strings across newlines to know that.
    EXPECT_EQ(toml_too_deep_line(joined({"x = \"\"\"\n", std::string(100, '['), "\"\"\"\n"})), 0);
    EXPECT_EQ(toml_too_deep_line(
                  joined({"x = 1\ny = '", std::string(100, '.'), "'\nz", std::string(80, '.'), "\n"})),
              3);
}

// A settings file is small: one larger than the limit is refused by its size,
// before it is read.
TEST(Settings, AFileLargerThanTheLimitIsRefusedUnread) {
    TempDir dir;
    const std::string path = dir.file("big.toml");
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Sets the length to one byte over the limit without writing any content, so the test needs no
    // megabyte of text. A reader that went ahead would find only zero bytes and give another error
    // than the one expected below.
    ASSERT_EQ(::ftruncate(fileno(f), static_cast<off_t>(MAX_SETTINGS_BYTES) + 1), 0);
    std::fclose(f);
    Settings s;
    std::string error;
    EXPECT_FALSE(load_settings(path, true, s, error));
    EXPECT_EQ(error, path + ":0: cannot read the settings: larger than the limit of 1048576 bytes");
}

TEST(Settings, TheFileIsFoundInTheConfigFolder) {
    struct Case {
        const char* config;  // null: unset
        const char* home;
        std::string path;
    };
    // XDG_CONFIG_HOME goes first, and an empty value counts as unset. Without it the folder is
    // .config under HOME, and with neither variable there is no path at all, said by an empty
    // string.
    const Case cases[] = {
        {"/c", "/h", "/c/raycaster/settings.toml"},
        {"", "/h", "/h/.config/raycaster/settings.toml"},
        {nullptr, "/h", "/h/.config/raycaster/settings.toml"},
        {nullptr, nullptr, ""},
    };
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    const char* old_home = std::getenv("HOME");
    // The values are copied before anything is changed, because setenv and unsetenv may invalidate
    // what getenv returned.
    const std::string keep_config = old_config ? old_config : "", keep_home = old_home ? old_home : "";
    for (const Case& c : cases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(default_settings_path(), c.path);
    }
    // The old pointer only tells whether the variable was set; its value comes from the copy. A
    // variable that was unset is unset again rather than left empty, so later tests see the
    // environment they started with.
    old_config ? setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    old_home ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
}

TEST(Settings, AMissingFileIsAFaultOnlyWhenNamed) {
    // The flag says whether the player named the file. The default path may well have no file, and
    // then loading succeeds; a named file that is not there is a fault.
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
    // Names are read without regard to case, and digits go by their word, as ZERO does. The table
    // mixes keys with a mouse button since both are looked up through the same function.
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
        // The way back is checked by the code and not by the text, because the name given for a
        // code need not have the case used here, as with "up".
        EXPECT_EQ(key_code_named(key_name(c.code)), c.code) << c.name;
    }
    // Escape is refused though it is a real key, as it closes the window. Names must match whole,
    // so the library's own spelling KEY_W is unknown too.
    for (const char* bad : {"", "ESCAPE", "KEY_W", "WW", "F13"}) EXPECT_FALSE(key_code_named(bad)) << bad;
}

TEST(Settings, ARecordingStartsWithTheViewItWasMadeWith) {
    struct Case {
        std::string text;
        std::string commands;
    };
    // Only settings that change the recorded picture from its default give a command: scale and
    // fps give none, and neither does a field of view of 66.84. Commands come in a fixed order,
    // not the file's: fps_counter is written last in the fourth text and comes out first. Numbers
    // are printed short, as 90 or 75.5.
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
    // The printed text must stand in the README letter for letter as one toml block. Changing a
    // default, a key or a comment in the printed file therefore means changing the README along
    // with it.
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
    // Both ends of the range are allowed, and the x may be a capital. The shape is free: 450x800
    // is taller than wide. For "design" and "window" the size stays at DEFAULT_VIEW, so the
    // resolution kind has to be looked at before the size is used.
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

// The help over the picture lists every action with its keys, use among them.
TEST(Settings, TheHelpListsTheKeysInForce) {
    struct Case {
        const char* name;
        const char* text;
        const char* line;  // one of the lines shown
    };
    // The action's name is padded to 16 columns: "use" is followed by 13 spaces and "fire" by 12.
    // Several keys are joined by a comma and a space, and an action with no key is still listed,
    // with a dash. The gamepad's line is indented by the same 16 columns.
    const Case cases[] = {
        {"classic", "", "use             E"},
        {"modern", "[keys]\npreset = \"modern\"\n", "use             E"},
        {"rebound", "[keys]\nuse = [\"F\", \"ENTER\"]\n", "use             F, ENTER"},
        {"unbound", "[keys]\nuse = []\n", "use             -"},
        {"fire as ever", "", "fire            SPACE"},
        {"the gamepad's buttons", "[gamepad]\nenabled = true\n",
         "                A or right trigger fires, X uses, Y the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = help_lines(parsed(c.text));
        // A line has to match in full, spacing included, so a change to the column width shows up
        // here.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
}
