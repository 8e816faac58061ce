/*
 * Both public functions have create_beside open a temporary file in the target's directory, then
 * rename it over the target, which stays untouched until that step. A failure after creation
 * removes the temporary and restores the errno of the call that failed, since close and unlink may
 * overwrite it.
 */
#include "os/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace rc {

namespace {

bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return false;
        // A short write is no error: with 4 of 10 bytes taken, data moves on 4 and n drops to 6.
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// A new file beside path, made exclusively; its name in temp.
int create_beside(const std::string& path, std::vector<char>& temp) {
    temp.assign(path.begin(), path.end());
    for (const char c : std::string(".new-XXXXXX")) temp.push_back(c);
    temp.push_back('\0');
    // mkstemp creates with O_EXCL, so neither a link nor a file is opened.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    // mkostemp creates the file with mode 0600; fchmod sets 0644 whatever the umask.
    if (fd >= 0 && ::fchmod(fd, 0644) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.data());
        errno = err;
        return -1;
    }
    return fd;
}

}  // namespace

int create_replacing(const std::string& path) {
    std::vector<char> temp;
    const int fd = create_beside(path, temp);
    if (fd < 0 || ::rename(temp.data(), path.c_str()) == 0) return fd;
    const int err = errno;
    ::close(fd);
    ::unlink(temp.data());
    errno = err;
    return -1;
}

bool write_file_replacing(const std::string& path, const void* data, size_t n) {
    std::vector<char> temp;
    const int fd = create_beside(path, temp);
    if (fd < 0) return false;
    bool ok = write_all(fd, static_cast<const char*>(data), n);
    int err = errno;
    // close can report a delayed write error, so it comes before the rename; an earlier failure
    // keeps its own errno.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.data(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.data());
        errno = err;
    }
    return ok;
}

}  // namespace rc
