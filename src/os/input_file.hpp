// Opening a file the program reads (the fallback image, a script, a level,
// the settings) so that its name cannot stop the program: a FIFO waits for a
// writer, a terminal for a typist, a device for whatever drives it, and a
// program opening one by name would stop with it, for good.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rc {

// What a file may be besides a regular file.
enum class InputKind {
    REGULAR,          // a regular file only
    REGULAR_OR_PIPE,  // a pipe or a FIFO as well, read as it comes, on purpose
};

// Opens path for reading without waiting on it, then hands back a blocking,
// close-on-exec descriptor. Anything that is not a regular file (or, with
// REGULAR_OR_PIPE, a pipe) is refused without a read: -1, errno set (EISDIR
// for a folder, EINVAL for a FIFO, a device or a socket, the system's own for
// a file that cannot be opened) and reason holding one short reason ("Is a
// directory", "not a regular file (a FIFO)", the system's reason). A pipe
// allowed on purpose stays non-blocking: wait for it with poll(), as a FIFO's
// writer may not have come yet (until it does, poll() reports nothing).
int open_input_file(const std::string& path, std::string& reason, InputKind kind = InputKind::REGULAR);

// The same as a stdio stream ("rb"), or null.
std::FILE* open_input_stream(const std::string& path, std::string& reason,
                             InputKind kind = InputKind::REGULAR);

// The whole of a regular file, read through open_input_file. A file of more
// than max_bytes is refused by its size before a byte is read, and one that
// grows past it while read is refused too, with reason "larger than the limit
// of N bytes" (errno EFBIG).
bool read_input_file(const std::string& path, std::vector<unsigned char>& out, std::string& reason,
                     size_t max_bytes = SIZE_MAX);

// The reason for a file beyond a limit of max_bytes.
std::string over_limit_reason(size_t max_bytes);

}  // namespace rc
