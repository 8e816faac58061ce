// Standard input, output and error are open before anything else is: a
// program started with one of them closed would otherwise hand that number to
// the next file it opens (a trace, the display connection), and its own
// lines would land there.
#pragma once

#include <cstdio>

namespace rc {

// Bits of the descriptors that were closed (bit 0 standard input, bit 1
// standard output, bit 2 standard error); each is now open on /dev/null.
struct ClosedStdFds {
    unsigned bits = 0;
    bool input() const { return bits & 1u; }
    bool output() const { return bits & 2u; }
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Returns
// false when that cannot be done; the caller then exits without a word, as
// there may be nowhere to write one.
bool open_std_fds(ClosedStdFds& closed);

}  // namespace rc

namespace rc {

// Standard output for the game: while it lives, `stdout` (which glibc lets a
// program set) writes to descriptor 1 and, once a write fails (its reader went
// away), drops the lines that follow, with one line on standard error, rather
// than ending the game.
class DroppingStdout {
public:
    DroppingStdout();
    ~DroppingStdout();
    DroppingStdout(const DroppingStdout&) = delete;
    DroppingStdout& operator=(const DroppingStdout&) = delete;

private:
    std::FILE* original_ = nullptr;
    std::FILE* stream_ = nullptr;
};

}  // namespace rc
