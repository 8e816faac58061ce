#include "app/std_fds.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace rc {

bool open_std_fds(ClosedStdFds& closed) {
    closed = ClosedStdFds{};
    for (int fd = 0; fd <= 2; ++fd) {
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

}  // namespace rc
