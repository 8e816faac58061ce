// Checked output of the replay tool: the trace, the frame dumps and standard
// output. The first write that fails is kept as the line the tool reports,
// "FILE: reason", and the run stops there.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <raylib.h>
#include <zlib.h>

namespace replay {

class WriteCheck {
public:
    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Keeps "name: the system's reason for err", unless a failure is kept already.
    void fail(const std::string& name, int err);

private:
    std::string failure_;
};

// Writes a whole trace line (newline included) and flushes it. On the tool's
// unbuffered trace stream that is one write of the whole line, so a run
// stopped by a signal leaves only whole lines; a line that a full disk cut is
// cut off the file again. False with errno set when the write or the flush
// fails.
bool write_line(std::FILE* f, const std::string& line);

// Writes 8-bit RGBA pictures as PNG files. The rows go unfiltered to zlib at
// a fast level: a rendered frame repeats itself along its rows, which the
// match search finds at once, and a search for the best filter a row would
// cost several times the whole encoding. The encoder and the file's buffer
// are kept from one picture to the next.
class PngWriter {
public:
    PngWriter() = default;
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Encodes the picture and writes it to path in one write. A file cut by
    // a failed write is removed. False with errno set on a failure.
    bool write(const std::string& path, int width, int height, const Color* pixels);

private:
    bool encode(int width, int height, const Color* pixels);

    z_stream zlib_{};
    bool zlib_ready_ = false;
    std::vector<unsigned char> png_;  // the file being made
    size_t png_size_ = 0;
};

// Standard output with every write checked. While it lives, `stdout` (which
// glibc lets a program set) is a stream whose writes go to descriptor 1, and
// the first failed write is kept in the check as "standard output: reason".
class CheckedStdout {
public:
    explicit CheckedStdout(WriteCheck& check);
    ~CheckedStdout();
    CheckedStdout(const CheckedStdout&) = delete;
    CheckedStdout& operator=(const CheckedStdout&) = delete;
    // Flushes the stream and closes descriptor 1, keeping a failure of either.
    void close();

private:
    WriteCheck& check_;
    std::FILE* original_ = nullptr;
    std::FILE* stream_ = nullptr;
};

}  // namespace replay
