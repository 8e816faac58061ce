// The game's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.hpp"

using rc::CommandLine;
using Mode = rc::CommandLine::Mode;

TEST(CommandLine, OptionsAndFaults) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        Mode mode;
        // Holds the expected CommandLine::file when ok is true and the expected error text when it
        // is false.
        std::string file_or_error;
        // Defaults to empty, so rows that leave it out and parse well also check that no level was
        // set.
        std::string level = "";
    };
    // Order matters in the rows with --help: after a complete "--play a" it wins and the file is
    // expected empty, but after "--bogus" the unknown argument is reported instead.
    const Case cases[] = {
        {{}, true, Mode::KEYBOARD, ""},
        {{"--record", "a.script"}, true, Mode::RECORD, "a.script"},
        {{"--play", "-"}, true, Mode::PLAY, "-"},
        {{"--help"}, true, Mode::HELP, ""},
        {{"-h"}, true, Mode::HELP, ""},
        {{"--play", "a", "--help"}, true, Mode::HELP, ""},
        {{"--fullscreen"}, false, Mode::KEYBOARD, "unknown argument '--fullscreen'"},
        {{"a.script"}, false, Mode::KEYBOARD, "unknown argument 'a.script'"},
        {{"--record"}, false, Mode::KEYBOARD, "--record needs a file"},
        {{"--play", ""}, false, Mode::KEYBOARD, "--play needs a file"},
        {{"--record", "a", "--play", "b"}, false, Mode::KEYBOARD, "give one of --record and --play, once"},
        {{"--record", "a", "--record", "b"}, false, Mode::KEYBOARD, "give one of --record and --play, once"},
        {{"--bogus", "--help"}, false, Mode::KEYBOARD, "unknown argument '--bogus'"},
        // "--" ends the options: what follows is a file, or nothing the game takes.
        {{"--"}, true, Mode::KEYBOARD, ""},
        {{"--play", "--", "-x"}, true, Mode::PLAY, "-x"},
        {{"--record", "--", "--help"}, true, Mode::RECORD, "--help"},
        {{"--play", "-x"}, true, Mode::PLAY, "-x"},
        {{"--", "--help"}, false, Mode::KEYBOARD, "unknown argument '--help'"},
        {{"--play", "--", "a", "--record", "b"}, false, Mode::KEYBOARD, "unknown argument '--record'"},
        {{"two\nlines"}, false, Mode::KEYBOARD, "unknown argument 'two\\nlines'"},
        {{"--level", "m.tmx"}, true, Mode::KEYBOARD, "", "m.tmx"},
        {{"--level", "m.tmj", "--record", "r"}, true, Mode::RECORD, "r", "m.tmj"},
        {{"--play", "s", "--level", "m.tmx"}, true, Mode::PLAY, "s", "m.tmx"},
        {{"--level"}, false, Mode::KEYBOARD, "--level needs a file"},
        {{"--level", "a", "--level", "b"}, false, Mode::KEYBOARD, "give --level once"},
    };
    for (const Case& c : cases) {
        // Element 0 is the program's name, as in main, so the arguments under test start at index
        // 1: {"--play", "-"} is passed with a count of 3.
        std::vector<const char*> argv{"raycaster"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Fresh for each row, so a mode, file or level from the row before cannot satisfy this
        // one.
        CommandLine line;
        std::string error;
        const bool ok = rc::parse_command_line(static_cast<int>(argv.size()), argv.data(), line, error);
        SCOPED_TRACE(c.file_or_error);
        // Stops the test on a mismatch, because ok decides which of the outputs is compared below.
        ASSERT_EQ(ok, c.ok);
        // A refused command line is checked by its error alone; the Mode::KEYBOARD in those rows
        // only fills the field.
        if (ok) {
            EXPECT_EQ(line.mode, c.mode);
            EXPECT_EQ(line.file, c.file_or_error);
            EXPECT_EQ(line.level, c.level);
        } else {
            EXPECT_EQ(error, c.file_or_error);
        }
    }
}
