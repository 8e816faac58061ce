// What the wall pass's column walk leaves for its drawing, and the kernels
// that draw rows from it.
#pragma once

#include <cstdint>

#include "main/model/frame.hpp"
#include "rendering/texture.hpp"

namespace rc {

// The columns are cast first, then the walls are drawn row by row across the
// whole frame: column by column every pixel would land on another cache line
// and, every row or so, another page. Flat spans are handled in bands of 16
// columns, a cache line of one row.
inline constexpr int BAND = 16;
inline constexpr int BANDS = SCREEN_WIDTH / BAND;
static_assert(SCREEN_WIDTH % BAND == 0);

// Textured columns are drawn in groups of this many screen columns, row by
// row within a group: the group's fogged texture columns stay in the first
// level cache, and each row of the group is four cache lines of the frame.
inline constexpr int GROUP = 64;
// Texels of those fogged texture columns per group; taller textures are
// fogged pixel by pixel.
inline constexpr int TABLE_TEXELS = 1 << 16;

// Flat spans as start, end and colour per column (an empty span elsewhere),
// and textured columns in column order. About 300 KB: the renderer that owns
// it lives on the heap.
struct WallFrame {
    alignas(32) int32_t flat_start[SCREEN_WIDTH];
    alignas(32) int32_t flat_end[SCREEN_WIDTH];
    alignas(32) uint32_t flat_colour[SCREEN_WIDTH];
    // Rows of each band that any of its flat columns covers, and that all do.
    int32_t band_first[BANDS], band_last[BANDS], band_inner_first[BANDS], band_inner_last[BANDS];

    int n_textured;
    int32_t tex_column[SCREEN_WIDTH];
    int32_t tex_start[SCREEN_WIDTH];
    int32_t tex_end[SCREEN_WIDTH];
    int64_t tex_x[SCREEN_WIDTH];
    double tex_pos[SCREEN_WIDTH];  // at the row being drawn
    double tex_step[SCREEN_WIDTH];
    float tex_t[SCREEN_WIDTH];
    uint32_t table[TABLE_TEXELS];  // entry k of the group from k0: its fogged texels at (k - k0) * height
};

// The flat spans of row y.
void flat_row_portable(const WallFrame& w, int y, uint32_t* row);
void flat_row_avx2(const WallFrame& w, int y, uint32_t* row);

// A row inside the span of every one of the textured entries k0 to k1, with
// their fogged columns in the table.
void textured_full_row_portable(WallFrame& w, const PreparedTexture& tex, int k0, int k1, uint32_t* row);
void textured_full_row_avx2(WallFrame& w, const PreparedTexture& tex, int k0, int k1, uint32_t* row);

}  // namespace rc
