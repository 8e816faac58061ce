#include "replay/output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace replay {

namespace {

constexpr const char* STANDARD_OUTPUT = "standard output";

// The whole buffer, going on after a short write (a signal, a pipe's capacity).
bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return false;
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

ssize_t write_stdout(void* cookie, const char* data, size_t n) {
    if (write_all(STDOUT_FILENO, data, n)) return static_cast<ssize_t>(n);
    static_cast<WriteCheck*>(cookie)->fail(STANDARD_OUTPUT, errno);
    return -1;
}

}  // namespace

void WriteCheck::fail(const std::string& name, int err) {
    if (ok()) failure_ = name + ": " + std::strerror(err);
}

bool write_line(std::FILE* f, const std::string& line) {
    // Where the whole lines end, for a file that has positions (not a pipe).
    const int fd = fileno(f);
    const off_t whole = fd >= 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fflush(f) == 0) return true;
    // A full disk takes part of a line before it refuses the rest: cut it
    // off again. The failure reported stays the write's either way.
    const int err = errno;
    if (whole >= 0) [[maybe_unused]]
        int cut = ::ftruncate(fd, whole);
    errno = err;
    return false;
}

bool write_png(const std::string& path, int width, int height, const Color* pixels) {
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(pixels), width * 4,
                                               width, height, 4, &size);
    if (png == nullptr) {
        errno = ENOMEM;
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && write_all(fd, reinterpret_cast<const char*>(png), static_cast<size_t>(size));
    int err = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    std::free(png);
    if (!ok) {
        if (fd >= 0) ::unlink(path.c_str());
        errno = err;
    }
    return ok;
}

CheckedStdout::CheckedStdout(WriteCheck& check) : check_(check) {
    cookie_io_functions_t io{};
    io.write = write_stdout;
    stream_ = fopencookie(&check_, "w", io);
    if (stream_ == nullptr) return;  // stdout stays as it was, unchecked
    std::fflush(stdout);
    original_ = stdout;
    stdout = stream_;
}

CheckedStdout::~CheckedStdout() {
    if (stream_ != nullptr) close();
}

void CheckedStdout::close() {
    if (stream_ == nullptr) return;
    if (std::fclose(stream_) != 0) check_.fail(STANDARD_OUTPUT, errno);
    stream_ = nullptr;
    stdout = original_;
    if (::close(STDOUT_FILENO) != 0) check_.fail(STANDARD_OUTPUT, errno);
}

}  // namespace replay
