#include "replay/output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/output_file.hpp"
#include "os/shown.hpp"

#include <libdeflate.h>

namespace replay {

namespace {

constexpr const char* STANDARD_OUTPUT = "standard output";

// libdeflate's fastest level. A frame's file must be the same bytes
// whichever worker made it and whenever: ISA-L's igzip, three times as fast
// on these pictures, now and then made other (equally valid) bytes of the
// same picture on a worker thread, so that two runs of one replay differed.
constexpr int PNG_LEVEL = 1;
// The zlib stream's header: deflate with a 32 KiB window, the fastest level.
constexpr unsigned char ZLIB_HEADER[2] = {0x78, 0x01};
constexpr size_t ADLER_SIZE = 4;
constexpr unsigned char FILTER_SUB = 1;
constexpr size_t PIXEL = 4;  // bytes
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t CHUNK_FRAME = 12;  // length, type, CRC
constexpr size_t IHDR_SIZE = 13;

unsigned char* put_u32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
    return p + 4;
}

// Fills in the frame of the chunk whose data (size bytes) starts at
// chunk + 8, and returns where the next chunk starts.
unsigned char* close_chunk(unsigned char* chunk, const char* type, size_t size) {
    put_u32(chunk, static_cast<uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    return put_u32(chunk + 8 + size, libdeflate_crc32(0, chunk + 4, size + 4));
}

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
    if (ok()) failure_ = rc::shown(name) + ": " + std::strerror(err);
}

void WriteCheck::fail_with(const std::string& line) {
    if (ok()) failure_ = line;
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

PngEncoder::PngEncoder() : compressor_(libdeflate_alloc_compressor(PNG_LEVEL)) {}

PngEncoder::~PngEncoder() { libdeflate_free_compressor(compressor_); }

void PngEncoder::put_rows(int width, int height, const Color* pixels, unsigned char* rows) {
    const size_t row = static_cast<size_t>(width) * PIXEL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y, rows += row + 1, bytes += row) {
        rows[0] = FILTER_SUB;
        unsigned char* out = rows + 1;
        // The first pixel has none to its left: it is itself.
        std::memcpy(out, bytes, std::min(row, PIXEL));
        for (size_t i = PIXEL; i < row; ++i) out[i] = static_cast<unsigned char>(bytes[i] - bytes[i - PIXEL]);
    }
}

bool PngEncoder::encode(int width, int height, const unsigned char* rows) {
    const size_t raw = rows_size(width, height);
    if (compressor_ == nullptr) return false;
    const size_t deflated_bound = libdeflate_deflate_compress_bound(compressor_, raw);
    const size_t bound = sizeof ZLIB_HEADER + deflated_bound + ADLER_SIZE;
    // Sized once for the first picture: the bound depends on its size only.
    const size_t file = sizeof PNG_SIGNATURE + CHUNK_FRAME + IHDR_SIZE + CHUNK_FRAME + bound + CHUNK_FRAME;
    if (png_.size() < file) png_.resize(file);

    unsigned char* p = png_.data();
    std::memcpy(p, PNG_SIGNATURE, sizeof PNG_SIGNATURE);
    unsigned char* ihdr = p + sizeof PNG_SIGNATURE;
    unsigned char* d = put_u32(put_u32(ihdr + 8, static_cast<uint32_t>(width)),
                               static_cast<uint32_t>(height));
    const unsigned char format[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, filters by row, no interlace
    std::memcpy(d, format, sizeof format);
    unsigned char* idat = close_chunk(ihdr, "IHDR", IHDR_SIZE);
    unsigned char* z = idat + 8;
    std::memcpy(z, ZLIB_HEADER, sizeof ZLIB_HEADER);
    // The zlib frame is ours: the raw deflate goes between its header and
    // its Adler-32. Within the bound the compressor never runs out of room.
    unsigned char* deflated = z + sizeof ZLIB_HEADER;
    const size_t n = libdeflate_deflate_compress(compressor_, rows, raw, deflated, deflated_bound);
    if (n == 0) return false;
    unsigned char* end = put_u32(deflated + n, libdeflate_adler32(1, rows, raw));
    unsigned char* iend = close_chunk(idat, "IDAT", static_cast<size_t>(end - z));
    png_size_ = static_cast<size_t>(close_chunk(iend, "IEND", 0) - p);
    return true;
}

bool write_whole_file(const std::string& path, const unsigned char* data, size_t n) {
    return rc::write_file_replacing(path, data, n);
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
