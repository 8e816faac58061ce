#include "main/script_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rc {

namespace {

// The whole of an open file; false with err set when a read fails (a folder
// gives EISDIR here).
bool read_all(int fd, std::string& text, int& err) {
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n == 0) return true;
        text.append(buf, static_cast<size_t>(n));
    }
}

// The script's text, or the reason it cannot be read.
bool read_script(const std::string& path, bool stdin_closed, std::string& text, std::string& why) {
    int err = 0;
    if (path == "-") {
        if (stdin_closed) {
            why = "standard input is closed";
            return false;
        }
        if (read_all(STDIN_FILENO, text, err)) return true;
    } else {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
        } else {
            bool ok = read_all(fd, text, err);
            ::close(fd);
            if (ok) return true;
        }
    }
    why = std::strerror(err);
    return false;
}

}  // namespace

bool load_script(const std::string& path, replay::Script& out, std::string& error, bool stdin_closed) {
    std::string text, why;
    if (!read_script(path, stdin_closed, text, why)) {
        error = path + ":0: cannot read the script: " + why;
        return false;
    }
    return replay::parse_script(text, path, out, error);
}

}  // namespace rc
