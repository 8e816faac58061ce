/*
 * Opens files by name without waiting for a FIFO's writer, checks the type on the open descriptor,
 * and only then hands out a descriptor, a stream or the bytes. The stream and whole-file readers
 * both go through open_input_file, and failures end in refuse, which leaves the reason and errno
 * for the caller.
 */
#include "os/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace rc {

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Sets errno last, since close may overwrite it, and returns -1 so that a caller can return the
// call itself. An fd below 0 means there is nothing to close.
int refuse(int fd, int err, std::string& reason, std::string why) {
    if (fd >= 0) ::close(fd);
    reason = std::move(why);
    errno = err;
    return -1;
}

}  // namespace

int open_input_file(const std::string& path, std::string& reason, InputKind kind) {
    // O_NONBLOCK lets a FIFO open at once with no writer; O_NOCTTY keeps a terminal from becoming
    // the process's controlling one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        // Kept before stat, which may change errno.
        const int err = errno;
        // A socket cannot be opened at all; say what it is rather than ENXIO.
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return refuse(-1, EINVAL, reason, "not a regular file (a socket)");
        return refuse(-1, err, reason, std::strerror(err));
    }
    // Asked of the descriptor, not the path, so the answer is about the file opened even if the
    // name has since moved to another.
    if (::fstat(fd, &st) != 0) return refuse(fd, errno, reason, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse(fd, EISDIR, reason, std::strerror(EISDIR));
    const bool pipe = S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !(pipe && kind == InputKind::REGULAR_OR_PIPE))
        return refuse(fd, EINVAL, reason, std::string("not a regular file (") + kind_of(st.st_mode) + ")");
    // A pipe stays non-blocking: its reader waits in poll(), which a stop
    // can end, for a writer that may not have come yet.
    if (pipe) return fd;
    // Clears O_NONBLOCK alone and keeps the other status flags.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(fd, errno, reason, std::strerror(errno));
    return fd;
}

std::FILE* open_input_stream(const std::string& path, std::string& reason, InputKind kind) {
    const int fd = open_input_file(path, reason, kind);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    // A failed fdopen leaves the descriptor open, so it is closed here; after success the stream
    // owns it.
    if (f == nullptr) refuse(fd, errno, reason, std::strerror(errno));
    return f;
}

std::string over_limit_reason(size_t max_bytes) {
    return "larger than the limit of " + std::to_string(max_bytes) + " bytes";
}

bool read_input_file(const std::string& path, std::vector<unsigned char>& out, std::string& reason,
                     size_t max_bytes) {
    out.clear();
    const int fd = open_input_file(path, reason);
    if (fd < 0) return false;
    struct stat st {};
    // A failed fstat is passed over: the loop's own count still holds the limit.
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > max_bytes) {
        refuse(fd, EFBIG, reason, over_limit_reason(max_bytes));
        return false;
    }
    unsigned char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            refuse(fd, errno, reason, std::strerror(errno));
            out.clear();
            return false;
        }
        if (n == 0) break;
        // Checked before appending, so out never exceeds max_bytes; a file of exactly that size
        // passes.
        if (out.size() + static_cast<size_t>(n) > max_bytes) {
            refuse(fd, EFBIG, reason, over_limit_reason(max_bytes));
            out.clear();
            return false;
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

}  // namespace rc
