// A session in the real window written down as a replay script, a frame line
// at a time, so that the replay tool and --play run it again exactly.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "script/frame_sample.hpp"

namespace rc {

// Room for the longest frame line: "frame", a frame time, all seven keys.
inline constexpr size_t FRAME_LINE_MAX = 96;

// Writes "frame DT KEY...\n" into out (FRAME_LINE_MAX bytes) and returns its
// length. DT has nine significant digits, which read back (as a double, then
// stored as a float, the script reader's way) as the very same float; the
// keys are those held, in the order of replay::SCRIPT_KEYS.
size_t format_frame_line(const FrameSample& frame, char* out);

// The comment at the top of a recording: what made it, when, in what format.
std::string recording_header(std::time_t when);

// The recording file. Every line is one write, made as the frame ends, so a
// session that ends in a crash or a kill loses at most the frame it was in.
class Recording {
public:
    Recording() = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording();

    // Creates (or empties) the file and writes the header. On a fault, error
    // holds the line to show, naming the file and the reason.
    bool open(const std::string& path, std::time_t when, std::string& error);
    bool write_frame(const FrameSample& frame, std::string& error);

private:
    bool write_all(const char* data, size_t size, std::string& error);

    int fd_ = -1;
    std::string path_;
};

}  // namespace rc
