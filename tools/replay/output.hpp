// Checked output of the replay tool: the trace, the frame dumps and standard
// output. The first write that fails is kept as the line the tool reports,
// "FILE: reason", and the run stops there.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <raylib.h>

struct libdeflate_compressor;

namespace replay {

class WriteCheck {
public:
    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Keeps "name: the system's reason for err", unless a failure is kept already.
    void fail(const std::string& name, int err);
    // Keeps a line that says it all already, unless a failure is kept.
    void fail_with(const std::string& line);

private:
    std::string failure_;
};

// Writes a whole trace line (newline included) and flushes it. On the tool's
// unbuffered trace stream that is one write of the whole line, so a run
// stopped by a signal leaves only whole lines; a line that a full disk cut is
// cut off the file again. False with errno set when the write or the flush
// fails.
bool write_line(std::FILE* f, const std::string& line);

// Encodes 8-bit RGBA pictures as PNG files. Each row takes the Sub filter
// (each byte less the one a pixel to its left), made while the picture is
// copied, for about the copy's cost, and goes to libdeflate's fastest level:
// a rendered frame repeats itself along its rows, which the match search
// finds at once, and a search for the best filter a row would cost several
// times the whole encoding. A picture's file is the same bytes from every
// encoder, on every thread. The compressor and the file's buffer are kept
// from one picture to the next.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The bytes of a picture's rows as the file holds them before deflate:
    // each row its filter byte, then its filtered pixels.
    static size_t rows_size(int width, int height) {
        return (static_cast<size_t>(width) * 4 + 1) * static_cast<size_t>(height);
    }
    static void put_rows(int width, int height, const Color* pixels, unsigned char* rows);

    // Encodes rows (rows_size bytes, as put_rows makes them) into the file's
    // bytes; false if the compressor refused them, which it does not do
    // within the bound.
    bool encode(int width, int height, const unsigned char* rows);
    const unsigned char* data() const { return png_.data(); }
    size_t size() const { return png_size_; }

private:
    ::libdeflate_compressor* compressor_;  // this encoder's own: one a thread
    std::vector<unsigned char> png_;       // the file being made
    size_t png_size_ = 0;
};

// Writes the whole file as a new file renamed over path, so that a link or
// a file already there is never written through; a failed write leaves
// nothing behind. False with errno set on a failure.
bool write_whole_file(const std::string& path, const unsigned char* data, size_t n);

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
