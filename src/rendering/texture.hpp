// Textures as the renderers read them: the texels, and for textures of at most
// 256 colours a palette with one index byte per texel. With a palette the fog
// of a whole row, column or sprite is a handful of colours, and each pixel is
// two lookups.
#pragma once

#include <cstdint>
#include <vector>

#include "model/assets.hpp"
#include "model/frame.hpp"

namespace rc {

struct PreparedTexture {
    const Colour* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool usable = false;    // pixel data and a positive size
    bool paletted = false;  // at most 256 colours and 2^24 texels
    int32_t colours = 0;    // palette entries in use
    Colour palette[256] = {};
    bool transparent[256] = {};  // palette entry has alpha 0
    std::vector<uint8_t> index;  // palette entry of each texel, row-major
    // With sides that are powers of two up to LINE_TEXELS: the index again, by
    // rows and by columns, each twice over and then LINES_BYTES of padding, so
    // that any run of consecutive rows or columns (wrapping round the edge)
    // loads as whole vectors (the floor's AVX-512 kernel).
    std::vector<uint8_t> by_rows, by_columns;
};

inline constexpr int32_t LINE_TEXELS = 64;
inline constexpr int32_t LINES_BYTES = 1024;

// The prepared form of img, which reads img's pixels until it is dropped: the
// image must outlive it and keep its pixels.
PreparedTexture prepare_texture(const Image& img);

}  // namespace rc
