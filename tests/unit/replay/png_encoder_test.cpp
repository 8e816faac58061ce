// The frame dumps' PNG files, read back as a strict decoder reads them: the
// signature, the chunks in order, every chunk's CRC, the zlib stream's header
// and its Adler-32, and the rows, whatever their filters, which must give
// exactly the picture.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "replay/output.hpp"

namespace {

struct Picture {
    const char* name;
    int width, height;
    // The colour of pixel (x, y).
    Color (*paint)(int x, int y, std::mt19937& noise);
};

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Chunk {
    std::string type;
    std::vector<unsigned char> data;
};

// The file's chunks; a failure of the test where the file is not a PNG.
std::vector<Chunk> chunks_of(const unsigned char* file, size_t size) {
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<Chunk> chunks;
    if (size < 8 || std::memcmp(file, signature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    for (size_t at = 8; at < size;) {
        if (size - at < 12 || be32(file + at) > size - at - 12) {
            ADD_FAILURE() << "a chunk runs past the end of the file at " << at;
            return chunks;
        }
        const uint32_t n = be32(file + at);
        const unsigned char* body = file + at + 4;  // the type, then the data
        EXPECT_EQ(be32(body + 4 + n), crc32(0, body, n + 4)) << "the CRC of the chunk at " << at;
        chunks.push_back({std::string(reinterpret_cast<const char*>(body), 4), {body + 4, body + 4 + n}});
        at += 12 + n;
    }
    return chunks;
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The pixels of rows of 8-bit RGBA, each row's filter undone; a failure of
// the test for a filter that is none of the five.
std::vector<unsigned char> unfiltered(const std::vector<unsigned char>& rows, int width, int height) {
    const size_t row = size_t(width) * 4;
    std::vector<unsigned char> px(row * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char filter = rows[y * (row + 1)];
        const unsigned char* in = &rows[y * (row + 1) + 1];
        unsigned char* out = &px[y * row];
        const unsigned char* up = y > 0 ? out - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            const int a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
            const int predicted[5] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
            if (filter > 4) {
                ADD_FAILURE() << "row " << y << " has filter " << int(filter);
                return px;
            }
            out[i] = static_cast<unsigned char>(in[i] + predicted[filter]);
        }
    }
    return px;
}

const Picture PICTURES[] = {
    {"one colour", 800, 450,
     [](int, int, std::mt19937&) {
         return Color{30, 200, 90, 255};
     }},
    // Nothing to find: deflate falls back to stored blocks, the most it makes.
    {"noise", 800, 450,
     [](int, int, std::mt19937& noise) {
         const uint32_t v = noise();
         return Color{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
     }},
    {"checks and stripes", 1600, 900,
     [](int x, int y, std::mt19937&) {
         return ((x / 7) ^ (y / 5)) & 1 ? Color{255, 0, 255, 255} : Color{uint8_t(x), uint8_t(y), 0, 128};
     }},
    {"one pixel", 1, 1,
     [](int, int, std::mt19937&) {
         return Color{1, 2, 3, 4};
     }},
};

TEST(PngEncoder, FilesDecodeStrictlyToThePicture) {
    replay::PngEncoder encoder;
    for (int round = 0; round < 2; ++round) {  // the encoder's buffers kept from picture to picture
        for (const Picture& pic : PICTURES) {
            SCOPED_TRACE(pic.name);
            std::mt19937 noise(7);
            std::vector<Color> pixels;
            for (int y = 0; y < pic.height; ++y)
                for (int x = 0; x < pic.width; ++x) pixels.push_back(pic.paint(x, y, noise));
            std::vector<unsigned char> rows(replay::PngEncoder::rows_size(pic.width, pic.height));
            replay::PngEncoder::put_rows(pic.width, pic.height, pixels.data(), rows.data());
            ASSERT_TRUE(encoder.encode(pic.width, pic.height, rows.data()));

            const std::vector<Chunk> chunks = chunks_of(encoder.data(), encoder.size());
            ASSERT_EQ(chunks.size(), 3u);
            EXPECT_EQ(chunks[0].type, "IHDR");
            EXPECT_EQ(chunks[1].type, "IDAT");
            EXPECT_EQ(chunks[2].type, "IEND");
            EXPECT_TRUE(chunks[2].data.empty());
            const std::vector<unsigned char> ihdr = {0,
                                                     0,
                                                     uint8_t(pic.width >> 8),
                                                     uint8_t(pic.width),
                                                     0,
                                                     0,
                                                     uint8_t(pic.height >> 8),
                                                     uint8_t(pic.height),
                                                     8,
                                                     6,
                                                     0,
                                                     0,
                                                     0};
            EXPECT_EQ(chunks[0].data, ihdr);

            // zlib's own inflate checks the header (a window of at most
            // 32 KiB) and the Adler-32 of the rows.
            const std::vector<unsigned char>& z = chunks[1].data;
            ASSERT_GE(z.size(), 6u);
            EXPECT_EQ((z[0] << 8 | z[1]) % 31, 0);
            EXPECT_EQ(z[0] & 0x0f, 8);
            EXPECT_LE(z[0] >> 4, 7);
            std::vector<unsigned char> back(rows.size() + 1);
            uLongf got = back.size();
            ASSERT_EQ(uncompress(back.data(), &got, z.data(), z.size()), Z_OK);
            ASSERT_EQ(got, rows.size());
            const std::vector<unsigned char> px = unfiltered(back, pic.width, pic.height);
            EXPECT_EQ(std::memcmp(px.data(), pixels.data(), px.size()), 0);
        }
    }
}

// A frame's file is the same bytes whichever worker made it: the frame
// dumps deflate on a pool of threads, and a file that depended on their
// timing would make two runs of one replay differ (decoding to the same
// pixels). Each round starts new threads with new encoders, at once, as a
// replay's pool starts; a fault of this kind shows in a few of thousands.
TEST(PngEncoder, AFilesBytesDoNotDependOnTheThreadThatMadeIt) {
    constexpr int THREADS = 4, ROUNDS = 100;
    std::vector<std::vector<unsigned char>> rows, alone;
    for (const Picture& pic : PICTURES) {
        if (pic.width != 800) continue;
        std::mt19937 noise(11);
        std::vector<Color> pixels;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) pixels.push_back(pic.paint(x, y, noise));
        // A frame of the game: mostly flat, with a band of detail across it.
        for (int y = 200; y < 260; ++y)
            for (int x = 0; x < pic.width; ++x) pixels[size_t(y) * pic.width + x].r = uint8_t(noise() & 3);
        rows.emplace_back(replay::PngEncoder::rows_size(pic.width, pic.height));
        replay::PngEncoder::put_rows(pic.width, pic.height, pixels.data(), rows.back().data());
        replay::PngEncoder one;
        ASSERT_TRUE(one.encode(800, 450, rows.back().data()));
        alone.emplace_back(one.data(), one.data() + one.size());
    }
    ASSERT_EQ(rows.size(), 2u);
    std::atomic<int> differing{0};
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<std::thread> pool;
        for (int t = 0; t < THREADS; ++t)
            pool.emplace_back([&, t] {
                replay::PngEncoder encoder;
                for (size_t k = 0; k < rows.size(); ++k) {
                    const size_t i = (k + static_cast<size_t>(t)) % rows.size();
                    if (!encoder.encode(800, 450, rows[i].data()) ||
                        !std::equal(alone[i].begin(), alone[i].end(), encoder.data(),
                                    encoder.data() + encoder.size()))
                        ++differing;
                }
            });
        for (std::thread& t : pool) t.join();
    }
    EXPECT_EQ(differing.load(), 0) << "of " << ROUNDS * THREADS * 2 << " files";
}

}  // namespace
