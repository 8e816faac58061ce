/*
 * Gives the program usable standard descriptors, then a stdout that outlives its reader.
 * open_std_fds has to run before anything else opens a file, since it counts on open() returning
 * the lowest free number.
 */
#include "app/std_fds.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rc {

bool open_std_fds(ClosedStdFds& closed) {
    closed = ClosedStdFds{};
    for (int fd = 0; fd <= 2; ++fd) {
        // The query changes nothing; EBADF is the one answer that means closed.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower descriptors are open by now, so open() returns this one.
        int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got != fd) {
            if (got >= 0) close(got);
            return false;
        }
        closed.bits |= 1u << fd;
    }
    return true;
}

namespace {

bool dropping = false;

// Reports all n bytes as written even when they were dropped, so stdio never marks the stream as
// failed.
ssize_t write_or_drop(void*, const char* data, size_t n) {
    size_t left = n;
    while (!dropping && left > 0) {
        const ssize_t done = ::write(STDOUT_FILENO, data, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            std::fprintf(stderr, "raycaster: standard output: %s; its lines are dropped from now on\n",
                         std::strerror(done < 0 ? errno : EIO));
            dropping = true;
            break;
        }
        data += done;
        left -= static_cast<size_t>(done);
    }
    return static_cast<ssize_t>(n);
}

}  // namespace

DroppingStdout::DroppingStdout() {
    cookie_io_functions_t io{};
    io.write = write_or_drop;
    stream_ = fopencookie(nullptr, "w", io);
    if (stream_ == nullptr) return;  // stdout stays as it was
    std::setvbuf(stream_, nullptr, _IOLBF, 0);
    // Text already buffered goes out first, ahead of lines written through the new stream.
    std::fflush(stdout);
    original_ = stdout;
    stdout = stream_;
}

DroppingStdout::~DroppingStdout() {
    if (stream_ == nullptr) return;
    // Closing flushes the last lines through write_or_drop.
    std::fclose(stream_);
    stdout = original_;
}

}  // namespace rc
