// raycaster-replay [--trace FILE] [--frames DIR] SCRIPT
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/script_file.hpp"
#include "replay/replay.hpp"

namespace {

constexpr const char* USAGE = "usage: raycaster-replay [--trace FILE] [--frames DIR] SCRIPT";

int bad_usage(const std::string& what) {
    std::fprintf(stderr, "raycaster-replay: %s (%s)\n", what.c_str(), USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string trace_path, frames_dir, script_path;
    bool have_script = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--trace" || arg == "--frames") {
            if (i + 1 >= argc) return bad_usage(arg + " needs a value");
            (arg == "--trace" ? trace_path : frames_dir) = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-' ) {
            return bad_usage("unknown option '" + arg + "'");
        } else if (have_script) {
            return bad_usage("more than one script given");
        } else {
            script_path = arg;
            have_script = true;
        }
    }
    if (!have_script) return bad_usage("no script given");

    replay::Script script;
    std::string error;
    if (!rc::load_script(script_path, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    replay::Options options;
    if (!trace_path.empty()) {
        options.trace = std::fopen(trace_path.c_str(), "wb");
        if (!options.trace) return bad_usage("cannot write the trace file '" + trace_path + "'");
    }
    if (!frames_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(frames_dir, ec);
        if (!std::filesystem::is_directory(frames_dir))
            return bad_usage("cannot create the frames folder '" + frames_dir + "'");
        options.frames_dir = frames_dir;
    }

    int status = replay::run_replay(script, options);
    if (options.trace) std::fclose(options.trace);
    return status;
}
