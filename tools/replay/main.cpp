// raycaster-replay [--level MAP] [--load SAVE] [--trace FILE] [--sounds FILE] [--frames DIR] [--window DIR]
// [--jobs N]
//                  [--kernels SET] [--size WxH] SCRIPT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/std_fds.hpp"
#include "game/missing_image.hpp"
#include "game/save.hpp"
#include "os/shown.hpp"
#include "os/stop_signals.hpp"
#include "replay/command_line.hpp"
#include "replay/output.hpp"
#include "replay/replay.hpp"
#include "script/script_file.hpp"
#include "script/script_level.hpp"

namespace {

constexpr const char* USAGE =
    "usage: raycaster-replay [--level MAP] [--load SAVE] [--trace FILE] [--sounds FILE] [--frames DIR] [--window DIR] [--jobs N] "
    "[--kernels SET] [--size WxH] SCRIPT";
constexpr const char* HELP =
    "  SCRIPT          the replay script (or a recording); - reads standard input\n"
    "  --level MAP     run it in the level of a map made in the Tiled editor (.tmx, .tmj)\n"
    "  --load SAVE     start from a saved game, in the level it names (its map must be that version)\n"
    "  --trace FILE    one JSON line a frame: the player, the entities, the cells, the draw calls\n"
    "  --sounds FILE   one JSON line a sound played: its frame, name, volume, pan and file\n"
    "  --frames DIR    each frame as DIR/frame-NNNNNN.png\n"
    "  --window DIR    each frame as the 1600 x 900 window showed it (minimap and HUD too)\n"
    "  --jobs N        threads that deflate the frames (default: one a core, one fewer from 3 cores, at most 8)\n"
    "  --kernels SET   portable, avx2 or avx512: the widest the processor has, up to SET (the default:\n"
    "                  avx512); every set draws the same pixels\n"
    "  --size WxH      the 3D view's size in pixels, from 160x90 to 7680x4320 (default: 800x450); the\n"
    "                  simulation and the trace are the same at every size\n"
    "  --              ends the options: a SCRIPT after it may begin with '-'\n"
    "  --help          show this text\n";

// main exits with the value returned here: 2 for a command line or input that is refused, while a
// failed write gives 1.
int bad_usage(const std::string& what) {
    std::fprintf(stderr, "raycaster-replay: %s (%s)\n", what.c_str(), USAGE);
    return 2;
}

int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

// Every file of the run's levels: outputs may not replace them.
std::vector<std::string> level_files(const rc::LoadedLevel& level,
                                     const std::vector<std::unique_ptr<rc::LoadedLevel>>& script_levels) {
    std::vector<std::string> files = level.files;
    for (const auto& l : script_levels) files.insert(files.end(), l->files.begin(), l->files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader of standard output or of the trace that goes away fails the
    // next write, which is reported in one line as the game reports its
    // recording's, rather than ending the tool without a word.
    rc::ignore_broken_pipes();
    rc::ClosedStdFds closed;
    if (!rc::open_std_fds(closed)) return 2;

    // Everything is checked before any output is opened: a refused command
    // line or script touches no file.
    replay::CommandLine cl;
    std::string error;
    if (!replay::parse_command_line(argc, argv, cl, error)) return bad_usage(error);
    // Every run writes the game's lines there (the help too): with it closed
    // they would be lost without a word.
    if (closed.output())
        return refuse(
            "raycaster-replay: standard output is closed; to drop the game's lines, send them to /dev/null");
    if (cl.help) {
        std::printf("%s\n%s", USAGE, HELP);
        if (std::fflush(stdout) == 0) return 0;
        std::fprintf(stderr, "standard output: %s\n", std::strerror(errno));
        return 1;
    }
    rc::LoadedLevel level;
    std::vector<std::unique_ptr<rc::LoadedLevel>> script_levels;  // the levels the script names
    replay::GridSize grid;
    if (!cl.level_path.empty()) {
        if (!cl.load_path.empty()) return bad_usage("a save names its own level; leave --level out");
        if (!rc::load_level(cl.level_path, level, error)) return refuse(error);
        grid = {level.data.width, level.data.height};
    }
    rc::SaveState save;
    const std::string load_name = rc::shown(cl.load_path);
    if (!cl.load_path.empty()) {
        if (!rc::read_save(cl.load_path, save, error) ||
            !rc::load_save_level(save, load_name, level, error) ||
            !rc::save_fits_level(save, level.path.empty() ? nullptr : &level, load_name, error))
            return refuse(error);
        if (!level.path.empty()) grid = {level.data.width, level.data.height};
    }
    // A script played from a save runs in the save's level.
    const std::string level_option = cl.load_path.empty() ? cl.level_path : std::string("--load");
    replay::Script script;
    if (!rc::load_script(cl.script_path, script, error, closed.input(), grid,
                         rc::level_resolver(cl.script_path, level_option, script_levels)))
        return refuse(error);
    const std::string warning = rc::cut_short_warning(script, cl.script_path);
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    // The frames go on from the one the save was made after.
    if (!replay::check_outputs(cl, script.frames.size() + save.time, level_files(level, script_levels),
                               script.saves, error))
        return refuse(error);

    replay::Options options;
    // The command line's level, or the one the script starts in.
    options.level = !level.path.empty()          ? &level
                    : !script.level_path.empty() ? script.levels.front()
                                                 : nullptr;
    // Started from any folder, the tool finds the fallback image where the game does.
    options.fallback_images = rc::fallback_image_paths();
    if (!cl.load_path.empty()) {
        options.load = &save;
        options.load_name = load_name;
    }
    if (!replay::open_outputs(cl, options.trace, options.sounds, error)) return refuse(error);
    options.trace_name = cl.trace_path;
    options.sounds_name = cl.sounds_path;
    options.frames_dir = cl.frames_dir;
    options.window_dir = cl.window_dir;
    options.jobs = cl.jobs;
    options.kernels = cl.kernels;
    options.size = cl.size;
    replay::WriteCheck check;
    options.check = &check;

    replay::CheckedStdout out(check);
    int status = replay::run_replay(script, options);
    if (options.trace && std::fclose(options.trace) != 0) check.fail(cl.trace_path, errno);
    if (options.sounds && std::fclose(options.sounds) != 0) check.fail(cl.sounds_path, errno);
    out.close();
    if (!check.ok()) {
        std::fprintf(stderr, "%s\n", check.failure().c_str());
        return 1;
    }
    return status;
}
