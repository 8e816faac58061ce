/*
 * Saves finished image bytes under the first free numbered name in a folder. Creating the file is
 * itself the test for a free name, and a file that could not be written or closed properly is
 * removed again. The caller keeps the counter between calls, which spares later saves the names
 * already passed.
 */
#include "window/screenshot_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "os/shown.hpp"

namespace rc {

namespace {

// Past this many the folder is taken to be full.
constexpr int LAST_NUMBER = 999999;

bool write_all(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        // A write may take only part of the bytes, so the loop moves on by n and asks again.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of nothing sets no errno, so one is supplied for the caller's message.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string screenshot_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot-%03d.png", number);
    return name;
}

bool save_screenshot_file(const std::string& folder, int& next, const unsigned char* data, size_t size,
                          std::string& written, std::string& error) {
    for (int n = next < 1 ? 1 : next; n <= LAST_NUMBER; ++n) {
        const std::string path = folder + "/" + screenshot_name(n);
        // O_EXCL makes the check and the creation one step, so another process cannot take the
        // name in between.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = shown(path) + ": cannot save the screenshot: " + std::strerror(errno);
            return false;
        }
        const bool ok = write_all(fd, data, size);
        // Kept now because close may overwrite errno.
        const int write_errno = errno;
        // Close runs whether or not the write worked, and may itself report a late write error.
        if (::close(fd) != 0 && ok) {
            error = shown(path) + ": cannot save the screenshot: " + std::strerror(errno);
            ::unlink(path.c_str());
            return false;
        }
        if (!ok) {
            error = shown(path) + ": cannot save the screenshot: " + std::strerror(write_errno);
            ::unlink(path.c_str());
            return false;
        }
        written = path;
        // Moved only on success, so a failed save tries the same numbers again.
        next = n + 1;
        return true;
    }
    error = shown(folder) + ": cannot save the screenshot: every name up to " + screenshot_name(LAST_NUMBER) +
            " is taken";
    return false;
}

}  // namespace rc
