// The size limits the fallback image's loader names are the decoder's own:
// at each limit and one pixel beyond it, the decoder refuses a header as too
// large exactly where a fault is named.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <stb/stb_image.h>

#include "level/png_header.hpp"
#include "robust/bad_png.hpp"

namespace {

// A PNG of only a header and an empty image stream.
std::string header_png(uint32_t w, uint32_t h, uint8_t colour_type, uint8_t depth) {
    // The signature fills bytes 0 to 7. The first chunk has its length at 8, its type at 12 and
    // its data from 16: the width at 16, the height at 20, the depth at 24, the colour type at 25,
    // then the compression, filter and interlace methods at 26, 27 and 28. The tests below patch
    // the file by these offsets.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // Highest byte first, as PNG stores its numbers: 64 becomes 00 00 00 40.
    auto put_u32 = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    auto chunk = [&](const char* type, const std::string& data) {
        put_u32(png, static_cast<uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        png += body;
        // The CRC covers the type and the data but not the length, so the two are joined in body
        // first.
        put_u32(png, badpng::crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    };
    std::string ihdr;
    put_u32(ihdr, w);
    put_u32(ihdr, h);
    ihdr += static_cast<char>(depth);
    ihdr += static_cast<char>(colour_type);
    ihdr += std::string(3, '\0');
    chunk("IHDR", ihdr);
    // An image of colour type 3 needs a palette ahead of its data; a single entry of three bytes
    // is enough.
    if (colour_type == 3) chunk("PLTE", std::string(3, '\0'));
    // The length is given because the data holds zero bytes, at the first of which a plain C
    // string would end.
    chunk("IDAT", std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8));
    chunk("IEND", "");
    return png;
}

}  // namespace

TEST(AssetsDecoderLimit, TheLimitNamedIsTheDecodersOwn) {
    struct Case {
        uint32_t w, h;
        uint8_t colour_type, depth;
        const char* fault;  // "" within the limits
    };
    // 1 GiB is 1073741824 bytes and is itself allowed: 16384 * 16384 * 4 meets it exactly, and one
    // more row adds 65536. The bytes a pixel follow the colour type: 1 for grey, 3 for RGB, 4 for
    // RGBA. A depth of 16 does not double them, as the fourth case shows. A side of 16777216
    // passes and one more is refused, however few bytes the image takes.
    const Case cases[] = {
        {16384, 16384, 6, 8, ""},
        {16384, 16385, 6, 8,
         "the image is 16384 x 16385, 1073807360 bytes once decoded (4 a pixel), more than the decoder's limit of 1 GiB"},
        {20000, 20000, 6, 8,
         "the image is 20000 x 20000, 1600000000 bytes once decoded (4 a pixel), more than the decoder's limit of 1 GiB"},
        {16384, 16385, 6, 16,
         "the image is 16384 x 16385, 1073807360 bytes once decoded (4 a pixel), more than the decoder's limit of 1 GiB"},
        {32768, 32768, 0, 8, ""},
        {32768, 32769, 0, 8,
         "the image is 32768 x 32769, 1073774592 bytes once decoded (1 a pixel), more than the decoder's limit of 1 GiB"},
        {23170, 15447, 2, 8, ""},  // 3 bytes a pixel: 1073720970 bytes
        {23170, 15448, 2, 8,
         "the image is 23170 x 15448, 1073790480 bytes once decoded (3 a pixel), more than the decoder's limit of 1 GiB"},
        {16384, 16384, 3, 8, ""},  // a palette counts as four
        {16384, 16385, 3, 8,
         "the image is 16384 x 16385, 1073807360 bytes once decoded (4 a pixel), more than the decoder's limit of 1 GiB"},
        {16777216, 1, 0, 8, ""},
        {16777217, 1, 0, 8,
         "the image is 16777217 x 1, more than the decoder's limit of 16777216 pixels a side"},
        {1, 16777217, 0, 8,
         "the image is 1 x 16777217, more than the decoder's limit of 16777216 pixels a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " type " +
                     std::to_string(c.colour_type) + " depth " + std::to_string(c.depth));
        const std::string png = header_png(c.w, c.h, c.colour_type, c.depth);
        rc::PngHeader header;
        ASSERT_TRUE(
            rc::read_png_header(reinterpret_cast<const unsigned char*>(png.data()), png.size(), header));
        EXPECT_EQ(header.width, c.w);
        EXPECT_EQ(header.height, c.h);
        EXPECT_EQ(rc::decoder_size_fault(header), c.fault);

        // Only the header is there, so the decoder refuses every case; as
        // too large exactly where a limit is named.
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                                  static_cast<int>(png.size()), &w, &h, &n, 0);
        ASSERT_EQ(px, nullptr);
        const char* why = stbi_failure_reason();
        // Both sides are a yes or no: whether the decoder gave its size as the reason, and whether
        // a fault was named. A named limit that is too tight or too loose makes them differ at the
        // edge.
        EXPECT_EQ(why != nullptr && std::strcmp(why, "too large") == 0, std::strlen(c.fault) > 0)
            << (why ? why : "(no reason)");
    }
}

TEST(AssetsDecoderLimit, OnlyAPngHeaderIsRead) {
    // The rest of the array is filled with zeros, so it is long enough and fails by its signature.
    const unsigned char not_png[rc::PNG_HEADER_BYTES] = {'G', 'I', 'F', '8', '9', 'a'};
    rc::PngHeader header;
    EXPECT_FALSE(rc::read_png_header(not_png, sizeof not_png, header));
    const std::string png = header_png(64, 64, 6, 8);
    // These bytes are a good header, but the length passed is one short of what is needed.
    EXPECT_FALSE(rc::read_png_header(reinterpret_cast<const unsigned char*>(png.data()),
                                     rc::PNG_HEADER_BYTES - 1, header));
    std::string other_first = png;
    // Offset 12 is the type of the first chunk. The signature is still right, but the chunk that
    // must come first is no longer IHDR.
    std::memcpy(&other_first[12], "IDAT", 4);
    EXPECT_FALSE(rc::read_png_header(reinterpret_cast<const unsigned char*>(other_first.data()),
                                     other_first.size(), header));
}

TEST(PngHeader, OnlyAFileThatStartsAsAPngMustIsDecoded) {
    std::string bmp = "BM" + std::string(52, '\0');  // a 54-byte BMP header
    // The low bytes of the width and the height, which makes it a BMP of 1 x 1.
    bmp[18] = bmp[22] = '\x01';
    std::string interlace = header_png(4, 4, 6, 8);
    // Written over the finished file, so the chunk's CRC no longer fits, here and for the filter
    // below. The fault wanted in both cases is still the method.
    interlace[28] = 2;
    std::string filter = header_png(4, 4, 6, 8);
    filter[27] = 1;
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    // Three that pass, then files with another signature or cut short: 20 bytes end after the
    // width, before the height. The GIF is filled up to 13 + 20 = 33 bytes, the length of a PNG's
    // signature and IHDR chunk together. The rest have the signature and a whole header with one
    // wrong value or pair of values; 0x80000000 is 2^31, one past the largest side.
    const Case cases[] = {
        {"RGBA", header_png(4, 4, 6, 8), ""},
        {"grey, 1 bit", header_png(4, 4, 0, 1), ""},
        {"palette, 4 bits", header_png(4, 4, 3, 4), ""},
        {"text", "not an image but longer than a PNG's header is", "not a PNG image"},
        {"GIF", std::string("GIF89a\x04\x00\x04\x00\x80\x00\x00", 13) + std::string(20, '\0'),
         "not a PNG image"},
        {"BMP", bmp, "not a PNG image"},
        {"cut in the header", header_png(4, 4, 6, 8).substr(0, 20), "not a PNG image"},
        {"width 0", header_png(0, 4, 6, 8),
         "not a PNG image (its header gives a side of 0 or beyond 2^31 - 1 pixels)"},
        {"height 2^31", header_png(4, 0x80000000u, 6, 8),
         "not a PNG image (its header gives a side of 0 or beyond 2^31 - 1 pixels)"},
        {"RGB of 4 bits", header_png(4, 4, 2, 4),
         "not a PNG image (its header gives colour type 2 with bit depth 4)"},
        {"palette of 16 bits", header_png(4, 4, 3, 16),
         "not a PNG image (its header gives colour type 3 with bit depth 16)"},
        {"colour type 5", header_png(4, 4, 5, 8),
         "not a PNG image (its header gives colour type 5 with bit depth 8)"},
        {"interlace 2", interlace,
         "not a PNG image (its header gives an unknown compression, filter or interlace method)"},
        {"filter 1", filter,
         "not a PNG image (its header gives an unknown compression, filter or interlace method)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc::PngHeader header;
        EXPECT_EQ(rc::png_header_fault(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                       header),
                  c.fault);
    }
}
