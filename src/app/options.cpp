#include "app/options.hpp"

#include "os/shown.hpp"

namespace rc {

const char* const USAGE =
    "usage: raycaster [--settings FILE] [--level MAP | --load SAVE] [--record FILE | --play FILE] [--]\n"
    "       raycaster --print-settings | --help\n"
    "  (no option)      play with the keyboard\n"
    "  --record FILE    play, and write the session to FILE as a replay script\n"
    "  --play FILE      run a replay script (or a recording) in the window; Escape stops it\n"
    "  --level MAP      play the level of a map made in the Tiled editor (.tmx, .tmj)\n"
    "  --load SAVE      go on from a saved game, in the level it names\n"
    "  --settings FILE  read the settings from FILE instead of\n"
    "                   $XDG_CONFIG_HOME/raycaster/settings.toml (~/.config/raycaster/...)\n"
    "  --print-settings print a settings file of the defaults, with a comment on each\n"
    "  --help           show this text\n"
    "  --               ends the options: a FILE after it may begin with '-'\n"
    "keys: W/S walk, A/D turn, Left Alt + A/D strafe, Space fire, E use, Right Alt\n"
    "      minimap, F1 (held) the keys in force, F5 save, F9 load the last save,\n"
    "      F11 fullscreen, F12 screenshot (screenshot-NNN.png here), Escape quit;\n"
    "      [keys] in the settings changes them\n";

namespace {

// The FILE after the option at i ("--record -- -x" names the file "-x");
// moves i onto it. False when there is none.
bool take_file(int argc, const char* const* argv, int& i, bool& options_end, std::string& file) {
    // A word has to follow "--" for it to end the options here. In "--record -- -x" i is 1 and
    // argc is 4, so the file is argv[3]; in a bare "--record --" argc is 3 and the file is named
    // "--".
    const bool ends_options = i + 2 < argc && std::string(argv[i + 1]) == "--";
    if (ends_options) options_end = true;
    const int at = i + (ends_options ? 2 : 1);
    // An empty word counts as no file, so an empty string in CommandLine can mean that the option
    // was not given.
    if (at >= argc || argv[at][0] == '\0') return false;
    file = argv[at];
    i = at;
    return true;
}

}  // namespace

bool parse_command_line(int argc, const char* const* argv, CommandLine& out, std::string& error) {
    out = CommandLine{};
    bool have_mode = false;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        CommandLine::Mode mode;
        if (arg == "--" && !options_end) {
            options_end = true;
            continue;
        } else if (options_end) {
            error = "unknown argument '" + shown(arg) + "'";
            return false;
        } else if (arg == "--help" || arg == "-h") {
            out = CommandLine{};
            out.mode = CommandLine::Mode::HELP;
            return true;
        } else if (arg == "--print-settings") {
            out = CommandLine{};
            out.mode = CommandLine::Mode::PRINT_SETTINGS;
            return true;
        } else if (arg == "--settings") {
            if (!out.settings_file.empty()) {
                error = "give --settings once";
                return false;
            }
            if (!take_file(argc, argv, i, options_end, out.settings_file)) {
                error = arg + " needs a file";
                return false;
            }
            continue;
        } else if (arg == "--record") {
            mode = CommandLine::Mode::RECORD;
        } else if (arg == "--play") {
            mode = CommandLine::Mode::PLAY;
        } else if (arg == "--level" || arg == "--load") {
            std::string& file = arg == "--level" ? out.level : out.load;
            if (!file.empty()) {
                error = "give " + arg + " once";
                return false;
            }
            if (!take_file(argc, argv, i, options_end, file)) {
                error = arg + " needs a file";
                return false;
            }
            if (!out.level.empty() && !out.load.empty()) {
                error = "a save names its own level: give --level or --load, not both";
                return false;
            }
            continue;
        } else {
            error = "unknown argument '" + shown(arg) + "'";
            return false;
        }
        if (have_mode) {
            error = "give one of --record and --play, once";
            return false;
        }
        if (!take_file(argc, argv, i, options_end, out.file)) {
            error = arg + " needs a file";
            return false;
        }
        out.mode = mode;
        have_mode = true;
    }
    return true;
}

}  // namespace rc
