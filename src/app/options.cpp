#include "app/options.hpp"

#include "os/shown.hpp"

namespace rc {

const char* const USAGE =
    "usage: raycaster [--record FILE | --play FILE | --help] [--]\n"
    "  (no option)     play with the keyboard\n"
    "  --record FILE   play, and write the session to FILE as a replay script\n"
    "  --play FILE     run a replay script (or a recording) in the window; Escape stops it\n"
    "  --help          show this text\n"
    "  --              ends the options: a FILE after it may begin with '-'\n"
    "keys: W/S walk, A/D turn, Left Alt + A/D strafe, Space fire, Right Alt minimap,\n"
    "      F11 fullscreen, F12 screenshot (screenshot-NNN.png here), Escape quit\n";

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
            out = CommandLine{CommandLine::Mode::HELP, {}};
            return true;
        } else if (arg == "--record") {
            mode = CommandLine::Mode::RECORD;
        } else if (arg == "--play") {
            mode = CommandLine::Mode::PLAY;
        } else {
            error = "unknown argument '" + shown(arg) + "'";
            return false;
        }
        if (have_mode) {
            error = "give one of --record and --play, once";
            return false;
        }
        // "--record -- -x" names the file "-x".
        const bool ends_options = i + 2 < argc && std::string(argv[i + 1]) == "--";
        if (ends_options) options_end = true;
        const int at = i + (ends_options ? 2 : 1);
        if (at >= argc || argv[at][0] == '\0') {
            error = arg + " needs a file";
            return false;
        }
        out.mode = mode;
        out.file = argv[at];
        i = at;
        have_mode = true;
    }
    return true;
}

}  // namespace rc
