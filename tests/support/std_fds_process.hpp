// Runs a program with each of its standard descriptors on a file of the
// test's choosing, or closed; and scratch mounts for faults of the file
// system (a full disk, a read-only folder).
#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

namespace testsupport {

// Paths for descriptors 0, 1 and 2: standard input is opened for reading,
// the others for writing (created, truncated where that applies). An empty
// path leaves the descriptor closed.
using StdPaths = std::array<std::string, 3>;

pid_t start_with_fds(const std::vector<std::string>& argv, const std::string& dir, const StdPaths& paths);
// The exit status, or 128 + the number of the signal that ended it.
int wait_for(pid_t pid);
inline int run_with_fds(const std::vector<std::string>& argv, const std::string& dir, const StdPaths& paths) {
    return wait_for(start_with_fds(argv, dir, paths));
}

// A tmpfs of `bytes` or a read-only bind mount of a folder onto itself, at a
// folder of the test's; undone by the destructor. When mounting is not
// allowed here, ok() is false and why() says so.
class ScratchMount {
public:
    static ScratchMount tmpfs(const std::string& dir, size_t bytes);
    static ScratchMount read_only(const std::string& dir);
    ScratchMount(ScratchMount&& other) noexcept;
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    ScratchMount& operator=(ScratchMount&&) = delete;
    ~ScratchMount();
    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

private:
    ScratchMount() = default;
    std::string dir_;  // empty: nothing to undo
    std::string why_;
};

}  // namespace testsupport
