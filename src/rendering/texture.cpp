/*
 * Turns an image into the form the renderers sample: the texels stay in the image, and up to 256
 * distinct colours are gathered into a palette with one index byte per texel. Small power-of-two
 * textures then get those indices laid out again, by rows and by columns. The palette must come
 * first, since the extra layouts are copied from its indices.
 */
#include "rendering/texture.hpp"

#include <cstring>

#include "math/pow2.hpp"
#include "rendering/pixels.hpp"

namespace rc {

namespace {

// Paletted textures keep texel indices well inside 32 bits for the kernels.
constexpr int64_t MAX_PALETTED_TEXELS = int64_t{1} << 24;

void build_palette(PreparedTexture& t, int64_t n) {
    // Open addressing over the 32-bit colour; 512 buckets for at most 256 colours.
    constexpr int BUCKETS = 512;
    uint32_t keys[BUCKETS];
    int16_t slot_of[BUCKETS];
    // Bytes of 0xff make each int16_t -1, the mark of an empty bucket; keys needs no clearing
    // because it is read only where slot_of is set.
    std::memset(slot_of, 0xff, sizeof slot_of);

    t.index.resize(static_cast<size_t>(n));
    t.colours = 0;
    t.paletted = true;
    for (int64_t i = 0; i < n; ++i) {
        uint32_t key = bits(t.texels[i]);
        uint32_t h = (key * 2654435761u) >> 23;
        while (slot_of[h] >= 0 && keys[h] != key) h = (h + 1) & (BUCKETS - 1);
        if (slot_of[h] < 0) {
            // A 257th distinct colour would not fit a byte index, so the palette is dropped and
            // the texels are read directly.
            if (t.colours == 256) {
                t.paletted = false;
                t.colours = 0;
                t.index.clear();
                t.index.shrink_to_fit();
                return;
            }
            keys[h] = key;
            slot_of[h] = static_cast<int16_t>(t.colours);
            t.palette[t.colours] = t.texels[i];
            t.transparent[t.colours] = t.texels[i].a == 0;
            ++t.colours;
        }
        t.index[static_cast<size_t>(i)] = static_cast<uint8_t>(slot_of[h]);
    }
}

void build_lines(PreparedTexture& t) {
    const int32_t w = t.width, h = t.height;
    if (!t.paletted || !is_power_of_two(w) || !is_power_of_two(h) || w > LINE_TEXELS || h > LINE_TEXELS)
        return;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    t.by_rows.assign(2 * n + LINES_BYTES, 0);
    t.by_columns.assign(2 * n + LINES_BYTES, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t i = t.index[static_cast<size_t>(y * w + x)];
            // In an 8 by 4 texture n is 32: the texel at x = 3, y = 2 goes to 19 and 51 by rows,
            // and to 14 and 46 by columns.
            for (size_t copy : {size_t{0}, n}) {
                t.by_rows[copy + static_cast<size_t>(y * w + x)] = i;
                t.by_columns[copy + static_cast<size_t>(x * h + y)] = i;
            }
        }
}

}  // namespace

PreparedTexture prepare_texture(const Image& img) {
    PreparedTexture t;
    t.texels = static_cast<const Colour*>(img.data);
    t.width = img.width;
    t.height = img.height;
    const int64_t n = int64_t{img.width} * int64_t{img.height};
    t.usable = img.data != nullptr && img.width > 0 && img.height > 0;
    // Without a palette the texels are read straight from the image.
    if (t.usable && n <= MAX_PALETTED_TEXELS) build_palette(t, n);
    if (t.usable) build_lines(t);
    return t;
}

}  // namespace rc
