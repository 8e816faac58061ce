/*
 * Turns a tile layer's stored data into tile IDs, checked against the number of cells the caller
 * expects. CSV text goes straight to IDs in one pass, while base64 takes two calls: decode_base64
 * yields bytes, and decode_ids unpacks them if a compression is named and joins every four into an
 * ID. No state outlives a call. A failed decode_csv or decode_base64 can leave a partial result in
 * out, so out counts only after true.
 */
#include "level/layer_data.hpp"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <climits>
#include <cstring>

#include "level/tiled_map.hpp"
#include "os/shown.hpp"

namespace rc {

namespace {

// Gives -1 for '=' too, so decode_base64 has to deal with padding before it asks here.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// zlib and gzip streams differ only in their wrapper, which the window bits
// name. The stream must end exactly where the data does.
bool inflate_exact(const std::vector<uint8_t>& in, int window_bits, std::vector<uint8_t>& out,
                   std::string& error) {
    // Zeroed fields make zlib use its own allocator, and inflateInit2 reads them.
    z_stream z{};
    if (inflateInit2(&z, window_bits) != Z_OK) {
        error = "cannot start the decompressor";
        return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH suits a single call: all the input and all the room for output are there from the
    // start.
    const int rc = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc == Z_STREAM_END && produced == out.size()) return true;
    if (rc == Z_STREAM_END)
        error = "the compressed data holds fewer tiles than the layer";
    else if ((rc == Z_BUF_ERROR || rc == Z_OK) && z.avail_out == 0)
        error = "the compressed data holds more tiles than the layer";
    else if (rc == Z_BUF_ERROR)
        error = "the compressed data is cut short";
    else
        error = "the compressed data is damaged";
    return false;
}

}  // namespace

bool decode_csv(std::string_view text, size_t width, size_t count, std::vector<uint32_t>& out,
                std::string& error, std::vector<uint32_t>* breaks) {
    out.clear();
    out.reserve(count);
    if (breaks) breaks->clear();
    size_t i = 0;
    const size_t n = text.size();
    auto skip_space = [&] {
        // A break is noted with the number of IDs read so far, which is the index of the next
        // cell: "1,2,\n3,4" gives 2.
        for (; i < n && is_space(text[i]); ++i)
            if (text[i] == '\n' && breaks) breaks->push_back(static_cast<uint32_t>(out.size()));
    };
    // What the cell being read holds up to the next comma, for its message.
    auto bad_cell = [&] {
        size_t end = i;
        while (end < n && end - i < 40 && text[end] != ',' && !is_space(text[end])) ++end;
        error = cell_name(out.size(), width) + " holds \"" + shown(text.substr(i, end - i)) +
                "\", which is not a tile ID";
        return false;
    };
    skip_space();
    if (i == n) {
        error = "the layer's data is empty";
        return false;
    }
    while (true) {
        skip_space();
        // Tested only when more text follows a comma: with a count of 2, "1,2,3" fails here, but
        // "1,2," has already left the loop below.
        if (out.size() == count) {
            error = "the layer's data holds more tiles than the layer";
            return false;
        }
        if (text[i] < '0' || text[i] > '9') return bad_cell();
        const size_t start = i;
        uint64_t v = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + static_cast<uint64_t>(text[i] - '0');
            // Checking after each digit keeps v within 32 bits before the next multiplication, so
            // the 64-bit sum cannot wrap however long the number is.
            if (v > UINT32_MAX) {
                error = cell_name(out.size(), width) + " holds a tile ID larger than 32 bits";
                return false;
            }
            ++i;
        }
        if (i < n && text[i] != ',' && !is_space(text[i])) {
            // Goes back to the cell's first digit, so that the message quotes "12x" and not just
            // "x".
            i = start;
            return bad_cell();
        }
        // Stored before the spaces are skipped, as a line break there must count this cell.
        out.push_back(static_cast<uint32_t>(v));
        skip_space();
        if (i == n) break;
        if (text[i] != ',') {
            error = "a comma is missing before " + cell_name(out.size(), width);
            return false;
        }
        ++i;
        skip_space();
        if (i == n) break;  // the editor may end the list with a comma
    }
    if (out.size() != count) {
        error = "the layer's data holds fewer tiles than the layer";
        return false;
    }
    return true;
}

bool decode_base64(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text) {
        if (is_space(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = base64_value(c);
        if (v < 0 || padding > 0) {
            error = "the layer's base64 data holds a character base64 does not use";
            return false;
        }
        // Bits already written out stay in acc above the low `bits` ones; the cast to a byte drops
        // them, and the unsigned shift lets them fall off the top.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // One to four characters in a group leave 6, 4, 2 or 0 bits over, so 6 means a lone last
    // character, too little for a byte.
    if (padding > 2 || bits >= 6) {
        error = "the layer's base64 data is cut short";
        return false;
    }
    return true;
}

bool decode_ids(const std::vector<uint8_t>& bytes, std::string_view compression, size_t count,
                std::vector<uint32_t>& out, std::string& error) {
    std::vector<uint8_t> raw;
    const std::vector<uint8_t>* data = &bytes;
    // Keeps count * 4 from wrapping in the sizes below.
    if (count > SIZE_MAX / 4) {
        error = "the layer is too large";
        return false;
    }
    if (!compression.empty()) {
        // Sized by the layer and not by the stream, so a stream that unpacks to more is stopped at
        // the buffer's end.
        raw.resize(count * 4);
        if (compression == "zlib" || compression == "gzip") {
            // 15 is zlib's largest window; adding 16 makes it expect a gzip wrapper.
            if (!inflate_exact(bytes, compression == "zlib" ? 15 : 15 + 16, raw, error)) return false;
        } else if (compression == "zstd") {
            const size_t n = ZSTD_decompress(raw.data(), raw.size(), bytes.data(), bytes.size());
            if (ZSTD_isError(n)) {
                error = ZSTD_getErrorCode(n) == ZSTD_error_dstSize_tooSmall
                            ? "the compressed data holds more tiles than the layer"
                            : "the compressed data is damaged or cut short";
                return false;
            }
            if (n != raw.size()) {
                error = "the compressed data holds fewer tiles than the layer";
                return false;
            }
        } else {
            error = "unknown compression '" + std::string(compression) + "' (zlib, gzip or zstd)";
            return false;
        }
        data = &raw;
    }
    // For uncompressed data this is the only size check, and the loop below relies on it to stay
    // within the bytes.
    if (data->size() != count * 4) {
        error = data->size() < count * 4 ? "the layer's data holds fewer tiles than the layer"
                                         : "the layer's data holds more tiles than the layer";
        return false;
    }
    out.resize(count);
    const uint8_t* p = data->data();
    // Shifts give the same ID on any host byte order: bytes 1, 2, 0, 0 make 1 + 2 * 256 = 513. The
    // flip flags in the top byte are kept, for tile_of to strip.
    for (size_t i = 0; i < count; ++i, p += 4)
        out[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return true;
}

}  // namespace rc
