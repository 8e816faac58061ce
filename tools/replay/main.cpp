// raycaster-replay [--level MAP] [--trace FILE] [--frames DIR] [--window DIR] [--jobs N] [--kernels SET]
//                  [--size WxH] SCRIPT
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/std_fds.hpp"
#include "replay/command_line.hpp"
#include "replay/output.hpp"
#include "replay/replay.hpp"
#include "script/script_file.hpp"
#include "script/script_level.hpp"

namespace {

constexpr const char* USAGE =
    "usage: raycaster-replay [--level MAP] [--trace FILE] [--frames DIR] [--window DIR] [--jobs N] [--kernels SET] "
    "[--size WxH] SCRIPT";
constexpr const char* HELP =
    "  SCRIPT          the replay script (or a recording); - reads standard input\n"
    "  --level MAP     run it in the level of a map made in the Tiled editor (.tmx, .tmj)\n"
    "  --trace FILE    one JSON line a frame: the player, the entities, the cells, the draw calls\n"
    "  --frames DIR    each frame as DIR/frame-NNNNNN.png\n"
    "  --window DIR    each frame as the 1600 x 900 window showed it (minimap and HUD too)\n"
    "  --jobs N        threads that deflate the frames (default: one a core, one fewer from 3 cores, at most 8)\n"
    "  --kernels SET   portable, avx2 or avx512: the widest the processor has, up to SET (the default:\n"
    "                  avx512); every set draws the same pixels\n"
    "  --size WxH      the 3D view's size in pixels, from 160x90 to 7680x4320 (default: 800x450); the\n"
    "                  simulation and the trace are the same at every size\n"
    "  --              ends the options: a SCRIPT after it may begin with '-'\n"
    "  --help          show this text\n";

int bad_usage(const std::string& what) {
    std::fprintf(stderr, "raycaster-replay: %s (%s)\n", what.c_str(), USAGE);
    return 2;
}

int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rc::ClosedStdFds closed;
    if (!rc::open_std_fds(closed)) return 2;

    // Everything is checked before any output is opened: a refused command
    // line or script touches no file.
    replay::CommandLine cl;
    std::string error;
    if (!replay::parse_command_line(argc, argv, cl, error)) return bad_usage(error);
    if (cl.help) {
        std::printf("%s\n%s", USAGE, HELP);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    rc::LoadedLevel level;
    std::vector<std::unique_ptr<rc::LoadedLevel>> script_levels;  // the levels the script names
    replay::GridSize grid;
    if (!cl.level_path.empty()) {
        if (!rc::load_level(cl.level_path, level, error)) return refuse(error);
        grid = {level.data.width, level.data.height};
    }
    replay::Script script;
    if (!rc::load_script(cl.script_path, script, error, closed.input(), grid,
                         rc::level_resolver(cl.script_path, cl.level_path, script_levels)))
        return refuse(error);
    const std::string warning = rc::cut_short_warning(script, cl.script_path);
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    if (!replay::check_outputs(cl, script.frames.size(), error)) return refuse(error);

    replay::Options options;
    // The command line's level, or the one the script starts in.
    options.level = !level.path.empty()          ? &level
                    : !script.level_path.empty() ? script.levels.front()
                                                 : nullptr;
    if (!replay::open_outputs(cl, options.trace, error)) return refuse(error);
    options.trace_name = cl.trace_path;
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
    out.close();
    if (!check.ok()) {
        std::fprintf(stderr, "%s\n", check.failure().c_str());
        return 1;
    }
    return status;
}
