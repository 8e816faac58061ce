// The game's command line.
#pragma once

#include <string>

namespace rc {

struct CommandLine {
    enum class Mode { KEYBOARD, RECORD, PLAY, HELP, PRINT_SETTINGS } mode = Mode::KEYBOARD;
    std::string file;           // the recording (RECORD) or the script (PLAY)
    std::string settings_file;  // --settings FILE; empty: the default file, if there is one
    std::string level;          // --level MAP; empty: the built-in level
    std::string load;           // --load SAVE; empty: the level's start
};

// The options and the keys, for --help and after a bad command line.
extern const char* const USAGE;

// False for a bad command line, with error saying what is wrong.
bool parse_command_line(int argc, const char* const* argv, CommandLine& out, std::string& error);

}  // namespace rc
