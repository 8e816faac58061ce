/*
 * Starts programs with chosen files on descriptors 0 to 2, or with some of them closed, and sets
 * up mounts that last as long as an object. start_with_fds returns without waiting, so the caller
 * passes the pid to wait_for to reap the child. A failed mount is recorded as text in why_ instead
 * of thrown.
 */
#include "support/std_fds_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace testsupport {

pid_t start_with_fds(const std::vector<std::string>& argv, const std::string& dir, const StdPaths& paths) {
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid != 0) return pid;
    // In the child: open every file first, then move each onto its number.
    int fds[3];
    for (int i = 0; i < 3; ++i) {
        fds[i] = -1;
        // An empty path leaves -1, which makes the later loop close that descriptor.
        if (paths[i].empty()) continue;
        int flags = i == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
        fds[i] = open(paths[i].c_str(), flags, 0644);
        if (fds[i] < 0) _exit(127);
        // If the parent runs with 0, 1 or 2 closed, open may return one of those numbers, and a
        // later dup2 or close would destroy it.
        int high = fcntl(fds[i], F_DUPFD, 10);  // out of the way of 0, 1 and 2
        close(fds[i]);
        fds[i] = high;
    }
    if (chdir(dir.c_str()) != 0) _exit(127);
    // As from a terminal, whatever the test runner ignores.
    for (int sig : {SIGINT, SIGTERM, SIGPIPE}) signal(sig, SIG_DFL);
    for (int i = 0; i < 3; ++i) {
        if (fds[i] < 0) {
            close(i);
        } else {
            dup2(fds[i], i);
            close(fds[i]);
        }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

int wait_for(pid_t pid) {
    int wstatus = 0;
    // A signal handler can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

ScratchMount ScratchMount::tmpfs(const std::string& dir, size_t bytes) {
    ScratchMount m;
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        m.why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    else
        m.dir_ = dir;
    return m;
}

ScratchMount ScratchMount::read_only(const std::string& dir) {
    ScratchMount m;
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        m.why_ = std::string("cannot bind-mount here: ") + std::strerror(errno);
        return m;
    }
    // Set before the remount, so the destructor undoes the bind mount even if making it read-only
    // fails. Two steps are needed because Linux ignores the read-only flag on the first bind.
    m.dir_ = dir;
    if (mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        m.why_ = std::string("cannot make a bind mount read-only here: ") + std::strerror(errno);
    return m;
}

// Emptying the source's dir_ leaves one object responsible for unmounting.
ScratchMount::ScratchMount(ScratchMount&& other) noexcept
    : dir_(std::exchange(other.dir_, "")), why_(std::move(other.why_)) {}

ScratchMount::~ScratchMount() {
    // MNT_DETACH lets the unmount succeed while files there are still open.
    if (!dir_.empty()) umount2(dir_.c_str(), MNT_DETACH);
}

}  // namespace testsupport
