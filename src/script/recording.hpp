// A session in the real window written down as a replay script, a frame line
// at a time, so that the replay tool and --play run it again exactly.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include <sys/types.h>

#include "script/frame_sample.hpp"

namespace rc {

// Room for the longest frame line: "frame", a frame time, all eight keys, a
// turn and a move.
inline constexpr size_t FRAME_LINE_MAX = 192;

// Writes "frame DT KEY... [turn=T] [move=F,S]\n" into out (FRAME_LINE_MAX
// bytes) and returns its length. Each number reads back (as a double, then
// stored as a float, the script reader's way) as the very same float: nine
// significant digits, or the float's exact value where nine would not do. The
// keys are those held, in the order of replay::SCRIPT_KEYS; turn and move are
// left out where they are zero.
size_t format_frame_line(const FrameSample& frame, char* out);

// The comment at the top of a recording: what made it, when, in what format.
std::string recording_header(std::time_t when);
// The comment at its end, written when the game finishes it.
std::string recording_end(size_t frames);

// A file the game reads while it records (the fallback image, a level, the
// settings, a script): a recording never writes over one.
struct GameInput {
    std::string path;
    const char* what;  // "the game's fallback image"
};

// False when path is already one of the inputs (by device and inode), with
// error saying which: the check of the command line, before anything opens.
bool recording_may_write(const std::string& path, const std::vector<GameInput>& inputs, std::string& error);

// The recording file. Every line is one write, made as the frame ends, so a
// session that ends in a crash or a kill loses at most the frame it was in; a
// line that a full disk cuts is cut off the file again, so the file holds
// whole lines only.
class Recording {
public:
    Recording() = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording();

    // Opens the file, takes its lock, empties it and writes the header. The
    // file is left untouched when it is one of the inputs (the same file by
    // device and inode, whatever its name: refused, as a bad command line is)
    // or another game is recording into it (its lock is taken). A FIFO is
    // waited on until its reader comes, or a stop is asked for. On a fault,
    // error holds the line to show, naming the file and the reason (empty
    // after a stop).
    bool open(const std::string& path, std::time_t when, std::string& error,
              const std::vector<GameInput>& inputs = {});
    // The exit status that a failed open calls for: 2 for a file that is one
    // of the game's inputs, 1 for any other fault.
    int open_status() const { return is_input_ ? 2 : 1; }

    // The file, as it was named.
    const std::string& file() const { return file_; }

    bool write_frame(const FrameSample& frame, std::string& error);
    // Script commands for the start, before the first frame line (the HUD's,
    // say), each ending in a newline.
    bool write_commands(const std::string& lines, std::string& error);
    // Writes the closing line and closes the file.
    bool finish(std::string& error);

private:
    bool write_all(const char* data, size_t size, std::string& error);
    bool fail(const std::string& what, std::string& error);

    int fd_ = -1;
    std::string path_;  // as messages show it
    std::string file_;  // as named
    bool regular_ = false;
    bool is_input_ = false;
    off_t whole_ = 0;  // the bytes of whole lines written
    size_t frames_ = 0;
};

}  // namespace rc
