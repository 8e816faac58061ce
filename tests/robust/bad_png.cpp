/*
 * Builds PNG files and other filesystem objects for a table of named loading cases, each listed
 * with the outcome expected of it. A name goes through either case_bytes, which returns file
 * contents, or make_special_case, which creates a folder, FIFO, socket or link at a path. Complete
 * pictures are generated from one repeating pattern and pass through encode_png, which filters the
 * rows, compresses them with the small deflate encoder here and wraps the result in checksummed
 * chunks. equivalent_rgba_bytes encodes the same picture as plain 8-bit RGBA, so that a converted
 * format can be compared with it.
 */
#include "robust/bad_png.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <array>
#include <cstddef>

namespace badpng {

namespace {

// ---- deflate: one final block with the fixed Huffman codes ----------------

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // Plain values go least significant bit first.
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1u);
    }
    // Huffman codes go most significant bit first.
    void code(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1u);
    }
    // Pads a partly filled byte with zero bits and appends it; on a byte boundary nothing is
    // added. The end of a stream needs this call, or its last few bits would be lost.
    void flush() {
        if (used_) out_.push_back(static_cast<char>(acc_));
        acc_ = 0;
        used_ = 0;
    }

private:
    // Bits fill each byte from its lowest position up. The header calls bits(1, 1) and bits(1, 2)
    // therefore leave 1, 1, 0 in the low three positions, which is the value 3.
    void put(uint32_t bit) {
        acc_ |= static_cast<uint8_t>(bit << used_);
        if (++used_ == 8) flush();
    }
    // Held by reference, so the string must outlive the writer.
    std::string& out_;
    uint8_t acc_ = 0;
    int used_ = 0;
};

// The fixed code of deflate: the symbol's range decides both the code's length and its first
// value. Literal 143 becomes 0xBF in 8 bits, literal 144 becomes 0x190 in 9, and the end symbol
// 256 becomes seven zero bits.
void literal_or_length(BitWriter& w, int sym) {
    if (sym < 144)
        w.code(0x30 + sym, 8);
    else if (sym < 256)
        w.code(0x190 + (sym - 144), 9);
    else if (sym < 280)
        w.code(sym - 256, 7);
    else
        w.code(0xC0 + (sym - 280), 8);
}

// LEN_BASE[k] is the shortest match that symbol 257 + k stands for, and LEN_EXTRA[k] the number of
// bits that follow to say how far above it the length lies. The distance tables work in the same
// way, and the two arrays of a pair must stay in step.
constexpr std::array<int, 29> LEN_BASE{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LEN_EXTRA{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> DIST_BASE{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> DIST_EXTRA{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768; below the first base the searches would
// run off the front of the tables. Length 20 at distance 512 gives symbol 269 with 1 in two extra
// bits (19 + 1), then distance code 17 with 127 in seven extra bits (385 + 127).
void match(BitWriter& w, int length, int distance) {
    // Searching from the top gives length 258 its own symbol without extra bits, rather than 227
    // plus 31.
    int lc = 28;
    while (LEN_BASE[lc] > length) --lc;
    literal_or_length(w, 257 + lc);
    w.bits(length - LEN_BASE[lc], LEN_EXTRA[lc]);
    int dc = 29;
    while (DIST_BASE[dc] > distance) --dc;
    // Distance codes are Huffman codes, here all five bits wide, so they go through code(); their
    // extra bits are a plain value and go through bits().
    w.code(dc, 5);
    w.bits(distance - DIST_BASE[dc], DIST_EXTRA[dc]);
}

// Greedy matching against a few distances that suit images: the previous
// byte, the previous pixel, the pattern period and the row above. That keeps
// even a 4096 x 4096 image small without a general match finder.
std::string deflate_fixed(const std::vector<uint8_t>& data, const std::vector<int>& distances) {
    std::string out;
    BitWriter w(out);
    w.bits(1, 1);  // final block
    w.bits(1, 2);  // fixed codes
    size_t i = 0;
    while (i < data.size()) {
        int best_len = 0, best_dist = 0;
        for (int d : distances) {
            // A match cannot reach back before the start of the data or beyond deflate's 32 KiB
            // window.
            if (d <= 0 || d > 32768 || static_cast<size_t>(d) > i) continue;
            // The compared bytes may run past i, since a decoder copies byte by byte: a run of 259
            // equal bytes is one literal and one match of length 258 at distance 1.
            int len = 0;
            while (len < 258 && i + len < data.size() && data[i + len] == data[i + len - d]) ++len;
            if (len > best_len) best_len = len, best_dist = d;
        }
        // Deflate has no match shorter than 3 bytes, so shorter ones are written as literals.
        if (best_len >= 3) {
            match(w, best_len, best_dist);
            i += best_len;
        } else {
            literal_or_length(w, data[i]);
            ++i;
        }
    }
    // The end-of-block symbol, needed even when the data is empty.
    literal_or_length(w, 256);
    w.flush();
    return out;
}

// Most significant byte first, as PNG and the zlib checksum require: 64 becomes 00 00 00 40.
void put_u32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers the type and the data. The type must have
// four characters.
void chunk(std::string& png, const char* type, const std::string& data) {
    put_u32(png, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    png += body;
    put_u32(png, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// ---- the pictures ----------------------------------------------------------

struct Rgba {
    uint8_t r, g, b, a;
};

// Sixteen opaque colours; a pattern of 8 x 8 squares repeating every 128 pixels.
Rgba palette_colour(int i) {
    return Rgba{static_cast<uint8_t>(i * 16 + 8), static_cast<uint8_t>(255 - i * 15),
                static_cast<uint8_t>((i * 37 + 90) & 0xFF), 255};
}
// One square to the right adds 3 to the index, and 3 shares no factor with 16, so it takes 16
// squares of 8 pixels to come back to the same index.
int pattern_index(uint32_t x, uint32_t y) { return static_cast<int>(((x >> 3) * 3 + (y >> 3) * 5) & 15); }
// Spreads the indices 0 to 15 over the whole grey range, as 15 * 17 = 255.
uint8_t grey_at(uint32_t x, uint32_t y) { return static_cast<uint8_t>(pattern_index(x, y) * 17); }

constexpr int PERIOD = 128;  // pixels after which the pattern repeats along a row

std::string rgba8_png(uint32_t w, uint32_t h) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            Rgba c = palette_colour(pattern_index(x, y));
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    return encode_png(w, h, 6, 8, raw);
}

// Only the header of a PNG too large for the decoder, and an empty image
// stream: the decoder refuses the file at its header.
std::string header_only_png(uint32_t w, uint32_t h, uint8_t colour_type) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_u32(ihdr, w);
    put_u32(ihdr, h);
    ihdr += static_cast<char>(8);
    ihdr += static_cast<char>(colour_type);
    ihdr += std::string(3, '\0');
    chunk(png, "IHDR", ihdr);
    // A complete zlib stream of no bytes: the two header bytes, a final fixed block holding just
    // the end symbol (03 00), and the Adler-32 of nothing, which is 1.
    chunk(png, "IDAT", std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8));
    chunk(png, "IEND", "");
    return png;
}

// What each loading case turns into once converted to 8-bit RGBA.
std::vector<uint8_t> converted_pixels(const std::string& name, uint32_t& w, uint32_t& h) {
    // The size is set for any name, but the pixels stay empty for one without a converted form,
    // which equivalent_rgba_bytes takes as its sign to return false. The pictures must match those
    // make_case draws under the same names.
    w = h = 64;
    std::vector<uint8_t> px;
    if (name == "grey-scale" || name == "grey-scale with alpha") {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t g = grey_at(x, y);
                px.insert(px.end(), {g, g, g, 255});
            }
    } else if (name == "RGB" || name == "palette" || name == "palette, 4 bits" ||
               name == "16 bits per channel") {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                Rgba c = palette_colour(pattern_index(x, y));
                px.insert(px.end(), {c.r, c.g, c.b, 255});
            }
    }
    return px;
}

// An unknown name gives the same empty string as the case "empty", so case_bytes checks the table
// first. A new case in the table that should have contents needs a branch here too.
std::string make_case(const std::string& name) {
    const uint32_t n = 64;
    if (name == "empty") return "";
    if (name == "not a PNG") return "This is a text file, not a picture.\n";
    if (name == "truncated PNG") {
        std::string whole = rgba8_png(n, n);
        return whole.substr(0, whole.size() / 2);
    }
    if (name == "1 x 1") return rgba8_png(1, 1);
    if (name == "63 x 64") return rgba8_png(63, 64);
    if (name == "64 x 48") return rgba8_png(64, 48);
    if (name == "4096 x 4096") return rgba8_png(4096, 4096);
    // At 4 bytes a pixel this comes to 1,600,000,000 bytes, above 1 GiB (1,073,741,824), while
    // each side is within the limit of 16777216.
    if (name == "20000 x 20000") return header_only_png(20000, 20000, 6);
    // One pixel over the side limit and only one row high, so the decoded size stays far below 1
    // GiB and the side alone is at fault.
    if (name == "16777217 x 1") return header_only_png(16777217, 1, 0);
    std::vector<uint8_t> raw;
    if (name == "grey-scale" || name == "grey-scale with alpha") {
        bool alpha = name == "grey-scale with alpha";
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                raw.push_back(grey_at(x, y));
                if (alpha) raw.push_back(255);
            }
        return encode_png(n, n, alpha ? 4 : 0, 8, raw);
    }
    if (name == "RGB") {
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                Rgba c = palette_colour(pattern_index(x, y));
                raw.insert(raw.end(), {c.r, c.g, c.b});
            }
        return encode_png(n, n, 2, 8, raw);
    }
    if (name == "palette" || name == "palette, 4 bits") {
        std::vector<uint8_t> plte;
        for (int i = 0; i < 16; ++i) {
            Rgba c = palette_colour(i);
            plte.insert(plte.end(), {c.r, c.g, c.b});
        }
        bool four = name == "palette, 4 bits";
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; x += four ? 2 : 1) {
                // The left pixel goes in the high four bits, as PNG packs them. At x = 8, y = 0
                // both pixels have index 3, giving 0x33.
                if (four)
                    raw.push_back(static_cast<uint8_t>(pattern_index(x, y) << 4 | pattern_index(x + 1, y)));
                else
                    raw.push_back(static_cast<uint8_t>(pattern_index(x, y)));
            }
        return encode_png(n, n, 3, four ? 4 : 8, raw, plte);
    }
    if (name == "16 bits per channel") {
        // v * 257 maps each byte to the 16-bit value whose high and rounded
        // bytes are both v, so any sane narrowing gives the same picture.
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                Rgba c = palette_colour(pattern_index(x, y));
                for (uint8_t v : {c.r, c.g, c.b, c.a}) raw.insert(raw.end(), {v, v});
            }
        return encode_png(n, n, 6, 16, raw);
    }
    return "";
}

}  // namespace

// The table is built once, on the first call. As crc is inverted on entry and again on return, the
// result for one piece of data can be passed in to continue with the next.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced at every byte, so they cannot overflow whatever the length. Empty data
// gives 1.
uint32_t adler32(const uint8_t* data, size_t n) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// raw must hold height rows of stride bytes without filter bytes, with 16-bit samples high byte
// first; its size is not checked here.
std::string encode_png(uint32_t width, uint32_t height, uint8_t colour_type, uint8_t bit_depth,
                       const std::vector<uint8_t>& raw, const std::vector<uint8_t>& plte,
                       const std::vector<uint8_t>& trns) {
    int channels = colour_type == 0   ? 1
                   : colour_type == 2 ? 3
                   : colour_type == 3 ? 1
                   : colour_type == 4 ? 2
                                      : 4;
    size_t bits_per_pixel = static_cast<size_t>(channels) * bit_depth;
    // Rows are rounded up to whole bytes: 64 pixels of 4 bits take 32 bytes.
    size_t stride = (static_cast<size_t>(width) * bits_per_pixel + 7) / 8;
    int pixel_bytes = static_cast<int>((bits_per_pixel + 7) / 8);

    std::vector<uint8_t> filtered;
    filtered.reserve((stride + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        filtered.push_back(0);  // filter type None
        auto row = raw.begin() + static_cast<std::ptrdiff_t>(y * stride);
        filtered.insert(filtered.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }

    std::string z;
    z.push_back(0x78);  // deflate, 32 KiB window
    z.push_back(0x01);  // check bits: 0x7801 is a multiple of 31
    // The last distance includes the filter byte in front of each row. For 64 pixels of 8-bit RGBA
    // the distances are 1, 4, 512 and 257.
    z += deflate_fixed(filtered, {1, pixel_bytes, PERIOD * pixel_bytes, static_cast<int>(stride + 1)});
    put_u32(z, adler32(filtered.data(), filtered.size()));

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_u32(ihdr, width);
    put_u32(ihdr, height);
    ihdr += static_cast<char>(bit_depth);
    ihdr += static_cast<char>(colour_type);
    ihdr += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    chunk(png, "IHDR", ihdr);
    // PNG wants the palette before the image data, and tRNS between the two.
    if (!plte.empty()) chunk(png, "PLTE", std::string(plte.begin(), plte.end()));
    if (!trns.empty()) chunk(png, "tRNS", std::string(trns.begin(), trns.end()));
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

const std::vector<Case>& cases() {
    // An accepted case has no message, a refused one has the text expected of its refusal. Names
    // are matched exactly by the functions here, so renaming one means changing it there as well.
    static const std::vector<Case> table = {
        {"absent", false, "cannot open the file"},
        {"empty", false, "the file is empty"},
        {"not a PNG", false, "not a PNG image"},
        {"truncated PNG", false, "not a readable PNG image"},
        {"1 x 1", true, nullptr},
        {"63 x 64", false, "width and height must be powers of two, not 63 x 64"},
        {"64 x 48", false, "width and height must be powers of two, not 64 x 48"},
        {"grey-scale", true, nullptr},
        {"grey-scale with alpha", true, nullptr},
        {"RGB", true, nullptr},
        {"palette", true, nullptr},
        {"palette, 4 bits", true, nullptr},
        {"16 bits per channel", true, nullptr},
        {"4096 x 4096", true, nullptr},
        {"a folder", false, "is a directory"},
        {"a FIFO", false, "not a regular file (a FIFO)"},
        {"a socket", false, "not a regular file (a socket)"},
        {"a link to a device", false, "not a regular file (a character device)"},
        {"20000 x 20000", false,
         "the image is 20000 x 20000, 1600000000 bytes once decoded (4 a pixel), more than the decoder's "
         "limit of 1 GiB"},
        {"16777217 x 1", false,
         "the image is 16777217 x 1, more than the decoder's limit of 16777216 pixels a side"},
    };
    return table;
}

// The pointer leads into the static table and stays valid; an unknown name gives null.
const Case* find_case(const std::string& name) {
    for (const Case& c : cases())
        if (name == c.name) return &c;
    return nullptr;
}

bool case_is_special(const std::string& name) {
    return name == "a folder" || name == "a FIFO" || name == "a socket" || name == "a link to a device";
}

bool make_special_case(const std::string& name, const std::string& path) {
    std::error_code ec;
    // mkfifo, symlink and bind all fail on a path that exists, so what an earlier run left goes
    // first. A link is removed itself, not its target, and a folder goes only if empty.
    std::filesystem::remove(path, ec);
    if (name == "a folder") return std::filesystem::create_directories(path, ec);
    if (name == "a FIFO") return ::mkfifo(path.c_str(), 0644) == 0;
    if (name == "a link to a device") return ::symlink("/dev/zero", path.c_str()) == 0;
    if (name != "a socket") return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must fit with its terminating zero, which the copy below includes.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket's entry in the filesystem, and that entry remains after the
    // descriptor is closed.
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

// Returns false, with bytes untouched, for unknown names and for cases that are not plain files.
// The result must be told by the return value, since "empty" succeeds with no bytes.
bool case_bytes(const std::string& name, std::string& bytes) {
    if (!find_case(name) || name == "absent" || case_is_special(name)) return false;
    bytes = make_case(name);
    return true;
}

bool equivalent_rgba_bytes(const std::string& name, std::string& bytes) {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> px = converted_pixels(name, w, h);
    if (px.empty()) return false;
    bytes = encode_png(w, h, 6, 8, px);
    return true;
}

}  // namespace badpng
