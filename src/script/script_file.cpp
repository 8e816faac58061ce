#include "script/script_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "os/input_file.hpp"
#include "os/shown.hpp"
#include "script/script_save.hpp"

namespace rc {

bool load_script(const std::string& path, replay::Script& out, std::string& error, bool stdin_closed,
                 replay::GridSize grid, const replay::LevelResolver& levels) {
    out = replay::Script{};
    if (path == "-" && stdin_closed) {
        error = path + ":0: cannot read the script: standard input is closed";
        return false;
    }
    // Read a piece at a time and checked line by line: only the compact form
    // is kept, never the text.
    if (path == "-")
        return replay::parse_script_fd(STDIN_FILENO, path, out, error, grid, levels) &&
               read_named_saves(path, out, error);
    // A pipe is read as it comes, on purpose; a device or a socket is refused.
    std::string reason;
    const int fd = open_input_file(path, reason, InputKind::REGULAR_OR_PIPE);
    if (fd < 0) {
        error = shown(path) + ":0: cannot read the script: " + reason;
        return false;
    }
    const bool ok = replay::parse_script_fd(fd, path, out, error, grid, levels);
    ::close(fd);
    return ok && read_named_saves(path, out, error);
}

std::string cut_short_warning(const replay::Script& script, const std::string& path) {
    if (!script.recording || script.ended) return {};
    return shown(path) + ": the recording was cut short after frame " + std::to_string(script.frames.size()) +
           "; playing the frames it has";
}

}  // namespace rc
