#include "app/program.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <raylib.h>

#include "app/options.hpp"
#include "game/display.hpp"
#include "game/missing_image.hpp"
#include "game/save.hpp"
#include "os/shown.hpp"
#include "os/stop_signals.hpp"
#include "script/recording.hpp"
#include "script/script_file.hpp"
#include "script/script_level.hpp"
#include "window/session.hpp"
#include "window/settings.hpp"
#include "window/window_screen.hpp"

namespace rc {

namespace {

// The files the game reads, which its recording may not be: every place the
// fallback image is looked for, the settings file, the level's files and the save.
std::vector<GameInput> game_inputs(const std::vector<std::string>& fallback_images,
                                   const std::string& settings_path, const LoadedLevel& level,
                                   const std::string& save) {
    std::vector<GameInput> inputs{{MISSING_IMAGE_PATH, "the game's fallback image"}};
    for (const std::string& path : fallback_images) inputs.push_back({path, "the game's fallback image"});
    if (!settings_path.empty()) inputs.push_back({settings_path, "the game's settings file"});
    for (const std::string& path : level.files) inputs.push_back({path, "a file of the level"});
    if (!save.empty()) inputs.push_back({save, "the save the game loads"});
    return inputs;
}

// The script to play, checked whole. Returns the exit status when the game
// must not start: 2 for a bad script, 0 after a stop while it was read.
std::optional<int> refuse_script(const std::string& path, replay::Script& script, bool stdin_closed,
                                 replay::GridSize grid, const replay::LevelResolver& levels) {
    std::string error;
    if (!load_script(path, script, error, stdin_closed, grid, levels)) {
        if (error.empty()) return 0;
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (script.frames.empty()) {
        std::fprintf(stderr, "%s: the script has no frame lines, so there is nothing to play\n",
                     shown(path).c_str());
        return 2;
    }
    const std::string warning = cut_short_warning(script, path);
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    return std::nullopt;
}

}  // namespace

int run_program(int argc, const char* const* argv, bool stdin_closed) {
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
    if (line.mode == CommandLine::Mode::PRINT_SETTINGS) {
        std::fputs(default_settings_text().c_str(), stdout);
        return 0;
    }

    // The settings stop the game before its window opens; a default file that
    // is not there is the defaults.
    Settings settings;
    const bool settings_named = !line.settings_file.empty();
    const std::string settings_path = settings_named ? line.settings_file : default_settings_path();
    if (!settings_path.empty() && !load_settings(settings_path, settings_named, settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // Everything the command line names is checked before the window opens.
    LoadedLevel level;
    level.keep_bytes = line.mode == CommandLine::Mode::RECORD;  // a recording keeps its level
    std::vector<std::unique_ptr<LoadedLevel>> script_levels;    // the levels a script names
    replay::GridSize grid;
    if (!line.level.empty()) {
        if (!load_level(line.level, level, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        grid = {level.data.width, level.data.height};
    }
    // A save names its level, which must be the version it was saved in.
    SaveState save;
    const std::string load_name = shown(line.load);
    if (!line.load.empty()) {
        if (!read_save(line.load, save, error) || !load_save_level(save, load_name, level, error) ||
            !save_fits_level(save, level.path.empty() ? nullptr : &level, load_name, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!level.path.empty()) grid = {level.data.width, level.data.height};
    }
    const std::string level_option = line.load.empty() ? line.level : std::string("--load");
    replay::Script script;
    if (line.mode == CommandLine::Mode::PLAY) {
        if (std::optional<int> status = refuse_script(line.file, script, stdin_closed, grid,
                                                      level_resolver(line.file, level_option, script_levels)))
            return *status;
    }
    // Started from any folder, the game finds its fallback image beside itself
    // or in its installed data folder.
    const std::vector<std::string> fallback_images = fallback_image_paths();
    if (line.mode == CommandLine::Mode::RECORD &&
        (!recording_may_write(line.file, game_inputs(fallback_images, settings_path, level, line.load),
                              error) ||
         (!level.path.empty() && !kept_level_may_write(level, line.file, error)))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // With no display named the library would run the game unseen.
    if (!display_named(argc > 0 ? argv[0] : "raycaster")) return 1;
    std::optional<Recording> recording;
    if (line.mode == CommandLine::Mode::RECORD) {
        recording.emplace();
        if (!recording->open(line.file, std::time(nullptr), error,
                             game_inputs(fallback_images, settings_path, level, line.load))) {
            if (error.empty()) return 0;  // stopped while a FIFO waited for its reader
            std::fprintf(stderr, "%s\n", error.c_str());
            return recording->open_status();
        }
        // A recording names its level and keeps that version of it, so that
        // it replays the same after the level is edited again.
        if (!level.path.empty() && (!keep_level(level, line.file, error) ||
                                    !recording->write_commands(level_line(level, line.file), error))) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    // Screenshots go to the folder the game was started in.
    std::error_code ec;
    const std::filesystem::path start_folder = std::filesystem::current_path(ec);
    WindowScreen screen(ec ? std::filesystem::path(".") : start_folder, settings);

    // The window can be resized (and made fullscreen); the picture follows.
    SetConfigFlags(FLAG_WINDOW_RESIZABLE | (settings.view.vsync ? FLAG_VSYNC_HINT : 0));
    Session session;
    session.recording = recording ? &*recording : nullptr;
    session.script = line.mode == CommandLine::Mode::PLAY ? &script : nullptr;
    session.screen = &screen;
    session.fallback_images = fallback_images;
    session.settings = &settings;
    // The command line's level, or the one a script starts in.
    session.level = !level.path.empty()          ? &level
                    : !script.level_path.empty() ? script.levels.front()
                                                 : nullptr;
    if (!line.load.empty()) {
        session.load = &save;
        session.load_name = line.load;
    }
    return run_session(session);
}

}  // namespace rc
