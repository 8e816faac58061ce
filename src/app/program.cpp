#include "app/program.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <raylib.h>

#include "app/options.hpp"
#include "game/display.hpp"
#include "game/missing_image.hpp"
#include "script/recording.hpp"
#include "script/script_file.hpp"
#include "window/session.hpp"
#include "window/window_screen.hpp"

namespace rc {

int run_program(int argc, const char* const* argv) {
    CommandLine line;
    std::string error;
    if (!parse_command_line(argc, argv, line, error)) {
        std::fprintf(stderr, "raycaster: %s\n%s", error.c_str(), USAGE);
        return 2;
    }
    if (line.mode == CommandLine::Mode::HELP) {
        std::fputs(USAGE, stdout);
        return 0;
    }

    // Everything the command line names is checked before the window opens.
    replay::Script script;
    if (line.mode == CommandLine::Mode::PLAY && !load_script(line.file, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // With no display named the library would run the game unseen.
    if (!display_named(argc > 0 ? argv[0] : "raycaster")) return 1;
    std::optional<Recording> recording;
    if (line.mode == CommandLine::Mode::RECORD) {
        recording.emplace();
        if (!recording->open(line.file, std::time(nullptr), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    // Screenshots go to the folder the game was started in.
    std::error_code ec;
    const std::filesystem::path start_folder = std::filesystem::current_path(ec);
    WindowScreen screen(ec ? std::filesystem::path(".") : start_folder);

    // The window can be resized (and made fullscreen); the picture follows.
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    Session session;
    session.recording = recording ? &*recording : nullptr;
    session.script = line.mode == CommandLine::Mode::PLAY ? &script : nullptr;
    session.screen = &screen;
    // Started from any folder, the game finds its fallback image beside itself
    // or in its installed data folder.
    session.fallback_images = fallback_image_paths();
    return run_session(session);
}

}  // namespace rc
