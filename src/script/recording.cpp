#include "script/recording.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "script/script.hpp"

namespace rc {

size_t format_frame_line(const FrameSample& frame, char* out) {
    int n = std::snprintf(out, FRAME_LINE_MAX, "frame %.9g", static_cast<double>(frame.dt));
    size_t len = n > 0 ? static_cast<size_t>(n) : 0;
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i) {
        if ((frame.held & (1u << i)) == 0) continue;
        const char* name = replay::SCRIPT_KEYS[i].name;
        const size_t name_len = std::strlen(name);
        out[len++] = ' ';
        std::memcpy(out + len, name, name_len);
        len += name_len;
    }
    out[len++] = '\n';
    return len;
}

std::string recording_header(std::time_t when) {
    char date[32] = "an unknown date";
    std::tm utc{};
    if (gmtime_r(&when, &utc)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return std::string("# Recorded by raycaster --record on ") + date + ".\n" +
           "# Replay script format 1: one \"frame DT KEY...\" line per frame of the window.\n" +
           "# Run it again with: raycaster-replay FILE, or raycaster --play FILE\n";
}

Recording::~Recording() {
    if (fd_ >= 0) ::close(fd_);
}

bool Recording::open(const std::string& path, std::time_t when, std::string& error) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = path + ": cannot write the recording: " + std::strerror(errno);
        return false;
    }
    const std::string header = recording_header(when);
    return write_all(header.data(), header.size(), error);
}

bool Recording::write_frame(const FrameSample& frame, std::string& error) {
    char line[FRAME_LINE_MAX];
    return write_all(line, format_frame_line(frame, line), error);
}

bool Recording::write_all(const char* data, size_t size, std::string& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = path_ + ": cannot write the recording: " + std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace rc
