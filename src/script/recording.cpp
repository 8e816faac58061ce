/*
 * Turns frames into script text and appends it to a file or FIFO, guarding the game's own inputs.
 * A recording runs through open, then optional commands, then frames, then finish; each stage
 * passes its bytes to write_all, which tracks how much of the file is whole lines. Opening does
 * not empty the file: that waits until the input check and the lock have passed. Failures come
 * back as false with a message in error.
 */
#include "script/recording.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/shown.hpp"
#include "os/stop_signals.hpp"
#include "script/script.hpp"

namespace rc {

namespace {

constexpr useconds_t READER_WAIT_US = 50000;

// An inode number is unique only within its device, so both must match; links and differently
// spelled paths then compare equal.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// An input that cannot be statted is skipped, so one that does not exist matches nothing. The
// result points into inputs and lasts no longer than that vector's elements.
const GameInput* input_like(const struct stat& mine, const std::vector<GameInput>& inputs) {
    for (const GameInput& input : inputs) {
        struct stat theirs {};
        if (::stat(input.path.c_str(), &theirs) == 0 && same_file(mine, theirs)) return &input;
    }
    return nullptr;
}

// The input the open file is, or null.
const GameInput* input_of(int fd, const std::vector<GameInput>& inputs) {
    struct stat mine {};
    return ::fstat(fd, &mine) == 0 ? input_like(mine, inputs) : nullptr;
}

std::string overwrite_fault(const std::string& shown_path, const GameInput& input) {
    return shown_path + ": is " + input.what + "; the recording would overwrite it";
}

// Opens for writing without emptying. A FIFO opens only once it has a
// reader: until then it is tried again now and then, so that a stop still
// ends the wait.
int open_unemptied(const std::string& path) {
    for (;;) {
        // O_NONBLOCK makes a FIFO without a reader fail at once with ENXIO instead of blocking
        // inside open, which is what lets the loop look at stop_requested between tries.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != ENXIO || stop_requested()) return fd;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
            errno = ENXIO;  // a socket, which no open reaches
            return -1;
        }
        ::usleep(READER_WAIT_US);
    }
}

// Appends the float as the script reader reads it back: strtod, then a float.
size_t put_float(char* out, float v) {
    const double d = static_cast<double>(v);
    int n = std::snprintf(out, 32, "%.9g", d);
    // Reading decimal text to a double and then to a float rounds twice, so nine digits can land
    // on a neighbouring float; the result is checked by doing just that. The terminating zero is
    // not counted, and the next piece overwrites it.
    if (static_cast<float>(std::strtod(out, nullptr)) != v) n = std::snprintf(out, 32, "%.17g", d);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t put_text(char* out, const char* text) {
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

}  // namespace

// Builds the line piece by piece, with len as the next free byte. A frame with dt 0.5, no keys, no
// turn, forward 1 and side 0 gives "frame 0.5 move=1,0" and a newline. The result is not
// zero-terminated, so callers must use the returned length.
size_t format_frame_line(const FrameSample& frame, char* out) {
    size_t len = put_text(out, "frame ");
    len += put_float(out + len, frame.dt);
    for (int i = 0; i < replay::SCRIPT_KEY_COUNT; ++i) {
        if ((frame.held & (1u << i)) == 0) continue;
        const char* name = replay::SCRIPT_KEYS[i].name;
        const size_t name_len = std::strlen(name);
        out[len++] = ' ';
        std::memcpy(out + len, name, name_len);
        len += name_len;
    }
    if (frame.turn != 0.0f) {
        len += put_text(out + len, " turn=");
        len += put_float(out + len, frame.turn);
    }
    // The two amounts share one field, so either being nonzero writes both: forward 0 and side -1
    // give " move=0,-1".
    if (frame.forward != 0.0f || frame.side != 0.0f) {
        len += put_text(out + len, " move=");
        len += put_float(out + len, frame.forward);
        out[len++] = ',';
        len += put_float(out + len, frame.side);
    }
    out[len++] = '\n';
    return len;
}

std::string recording_header(std::time_t when) {
    char date[32] = "an unknown date";
    std::tm utc{};
    // If the time cannot be converted, date keeps its preset text and the header is still
    // complete.
    if (gmtime_r(&when, &utc)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return std::string(replay::RECORDING_MARK) + " on " + date + ".\n" +
           std::string(replay::RECORDING_FORMAT) + std::to_string(replay::SCRIPT_FORMAT) +
           ": one \"frame DT KEY... [turn=T] [move=F,S]\" line per frame of the window.\n" +
           "# Run it again with: raycaster-replay FILE, or raycaster --play FILE\n";
}

std::string recording_end(size_t frames) {
    return std::string(replay::RECORDING_END) + ", after frame " + std::to_string(frames) + ".\n";
}

// A path that does not exist yet passes, and error is left alone on success. The open repeats the
// check on the descriptor itself, since the path may lead to another file by then.
bool recording_may_write(const std::string& path, const std::vector<GameInput>& inputs, std::string& error) {
    struct stat st {};
    const GameInput* input = ::stat(path.c_str(), &st) == 0 ? input_like(st, inputs) : nullptr;
    if (input) error = overwrite_fault(shown(path), *input);
    return input == nullptr;
}

Recording::~Recording() {
    if (fd_ >= 0) ::close(fd_);
}

// Returns false so that callers can report and return in one statement.
bool Recording::fail(const std::string& what, std::string& error) {
    error = path_ + ": " + what;
    return false;
}

bool Recording::open(const std::string& path, std::time_t when, std::string& error,
                     const std::vector<GameInput>& inputs) {
    path_ = shown(path);
    file_ = path;
    is_input_ = false;
    // Must be asked before the open, whose O_CREAT makes a missing file; afterwards a new file and
    // an old one look alike.
    const bool existed = exists(path);
    fd_ = open_unemptied(path);
    if (fd_ < 0) {
        if (stop_requested()) {
            error.clear();
            return false;
        }
        return fail(std::string("cannot write the recording: ") + std::strerror(errno), error);
    }
    if (const GameInput* input = input_of(fd_, inputs)) {
        // Made just now where an input is looked for (the start folder's
        // image, which would be taken over the installed one): gone again.
        if (!existed) ::unlink(path.c_str());
        is_input_ = true;
        error = overwrite_fault(path_, *input);
        return false;
    }
    struct stat st {};
    // Locking, emptying and cutting back apply to regular files only; a FIFO or a terminal skips
    // them.
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    // Two games writing one file would interleave their lines.
    if (regular_ && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return fail("another game is recording into it", error);
        return fail(std::string("cannot lock the recording: ") + std::strerror(errno), error);
    }
    // Non-blocking mode was needed only for the open. Left on, a write to a full FIFO would fail
    // with EAGAIN instead of waiting for the reader. The emptying comes after the lock, so another
    // game's recording is not wiped.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (regular_ && ::ftruncate(fd_, 0) != 0))
        return fail(std::string("cannot write the recording: ") + std::strerror(errno), error);
    whole_ = 0;
    frames_ = 0;
    const std::string header = recording_header(when);
    return write_all(header.data(), header.size(), error);
}

bool Recording::write_frame(const FrameSample& frame, std::string& error) {
    char line[FRAME_LINE_MAX];
    if (!write_all(line, format_frame_line(frame, line), error)) return false;
    // Counted only once the whole line is out, so the closing line's total leaves out a frame
    // whose write failed.
    ++frames_;
    return true;
}

bool Recording::write_commands(const std::string& lines, std::string& error) {
    return write_all(lines.data(), lines.size(), error);
}

bool Recording::finish(std::string& error) {
    const std::string end = recording_end(frames_);
    bool ok = write_all(end.data(), end.size(), error);
    // Closing can report a late write error, but an earlier fault keeps its own message. The
    // descriptor is then forgotten even if the close failed, so the destructor does not close it
    // again.
    if (::close(fd_) != 0 && ok)
        ok = fail(std::string("cannot write the recording: ") + std::strerror(errno), error);
    fd_ = -1;
    return ok;
}

// Loops because write may accept only part of the data. If whole_ is 100 and 8 bytes of a 20-byte
// line go out before an error, a regular file is cut from 108 back to 100.
bool Recording::write_all(const char* data, size_t size, std::string& error) {
    const size_t line = size;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because the truncation below may change errno; a write of zero bytes
            // sets none, so EIO stands in.
            const int err = n < 0 ? errno : EIO;
            // The part of the line that went out would read as another
            // frame ("frame 0." for "frame 0.0166666675"): it is cut off again.
            if (regular_ && size != line && ::ftruncate(fd_, whole_) != 0) {
                // Nothing more can be done: the write's own fault is the one to report.
            }
            return fail(std::string("cannot write the recording: ") + std::strerror(err), error);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    // Moves forward only after the full size is written, which keeps it a valid length to cut back
    // to.
    whole_ += static_cast<off_t>(line);
    return true;
}

}  // namespace rc
