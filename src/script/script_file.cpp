#include "script/script_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rc {

bool load_script(const std::string& path, replay::Script& out, std::string& error, bool stdin_closed) {
    out = replay::Script{};
    if (path == "-" && stdin_closed) {
        error = path + ":0: cannot read the script: standard input is closed";
        return false;
    }
    // Read a piece at a time and checked line by line: only the compact form
    // is kept, never the text.
    if (path == "-") return replay::parse_script(stdin, path, out, error);
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (in == nullptr) {
        error = path + ":0: cannot read the script: " + std::strerror(errno);
        return false;
    }
    const bool ok = replay::parse_script(in, path, out, error);
    std::fclose(in);
    return ok;
}

}  // namespace rc
