// What the wall pass's column walk leaves for its drawing, and the kernels
// that draw from it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/frame.hpp"
#include "rendering/cast_ray.hpp"
#include "rendering/texture.hpp"

namespace rc {

// The columns are cast first, then the walls are drawn a few columns at a
// time, row by row: column by column every pixel would land on another cache
// line. Flat spans are drawn in bands of 16 columns, a cache line of one row,
// each band from its top row to its bottom one; the rows that all its
// columns cover are whole lines, with no test.
inline constexpr int BAND = 16;
inline constexpr int MAX_BANDS = MAX_VIEW_WIDTH / BAND;
static_assert(MAX_VIEW_WIDTH % BAND == 0 && SCREEN_WIDTH % BAND == 0);

// Textured columns are drawn in groups of this many screen columns: the
// group's fogged texture columns stay in the first level cache while its
// spans are drawn, a run of columns at a time (below).
inline constexpr int GROUP = 64;
// Texels of those fogged texture columns per group; taller textures are
// fogged pixel by pixel.
inline constexpr int TABLE_TEXELS = 1 << 16;

// Flat spans as start, end and colour per column (an empty span elsewhere),
// and textured columns in column order, for views up to the largest. About
// 3 MB, of which a view touches its own columns: the renderer that owns it
// lives on the heap.
struct WallFrame {
    ViewSize view;                 // of the last cast
    int bands;                     // whole bands of the view; the columns past them are its tail
    Vec2 ray_dir[MAX_VIEW_WIDTH];  // the column's ray
    RaycastHit hit[MAX_VIEW_WIDTH];

    // Columns that met a door or a moving wall walk on their own (where a
    // level has either): those set here, with the tile and the place along
    // its face that their walk met.
    uint8_t own[MAX_VIEW_WIDTH];
    MapCell own_tile[MAX_VIEW_WIDTH];
    double own_wall_x[MAX_VIEW_WIDTH];

    alignas(32) int32_t flat_start[MAX_VIEW_WIDTH];
    alignas(32) int32_t flat_end[MAX_VIEW_WIDTH];
    alignas(32) uint32_t flat_colour[MAX_VIEW_WIDTH];
    // Rows of each band that any of its flat columns covers, and that all do.
    int32_t band_first[MAX_BANDS], band_last[MAX_BANDS], band_inner_first[MAX_BANDS],
        band_inner_last[MAX_BANDS];

    // Per column, the floor row pairs (horizon + p and its mirror) that the
    // column's wall paints over: those with p below this.
    int32_t floor_hidden[MAX_VIEW_WIDTH];

    int first_row, last_row;  // the rows any span covers

    int n_textured;
    const PreparedTexture* tex_image[MAX_VIEW_WIDTH];
    int32_t tex_column[MAX_VIEW_WIDTH];
    int32_t tex_start[MAX_VIEW_WIDTH];
    int32_t tex_end[MAX_VIEW_WIDTH];
    int64_t tex_x[MAX_VIEW_WIDTH];
    double tex_pos[MAX_VIEW_WIDTH];  // at the span's first row
    double tex_step[MAX_VIEW_WIDTH];
    float tex_t[MAX_VIEW_WIDTH];
    int32_t tex_table[MAX_VIEW_WIDTH];  // where the entry's fogged column starts in the table
    uint32_t table[TABLE_TEXELS];       // the fogged columns of the group being drawn
};

// The rows of band b that every one of its flat columns covers, inside the
// rows that any of them does: first <= inner_first <= inner_last <= last.
struct FlatBandRows {
    int first, inner_first, inner_last, last;
};
inline FlatBandRows flat_band_rows_of(const WallFrame& w, int b) {
    const int first = w.band_first[b], last = w.band_last[b];
    const int inner_first = std::clamp(w.band_inner_first[b], first, last);
    const int inner_last = std::clamp(w.band_inner_last[b], inner_first, last);
    return FlatBandRows{first, inner_first, inner_last, last};
}

// The flat spans of band b, all its rows.
void flat_band_portable(const WallFrame& w, int b, Colour* pixels);
void flat_band_avx2(const WallFrame& w, int b, Colour* pixels);

// The spans of textured entries ka to kb (at most RUN of them), all their
// rows, from their fogged columns in the table. The texture positions
// advance from tex_pos by tex_step a row, as the rows go down; tex_pos itself
// is left as it was.
inline constexpr int RUN = 16;
void textured_run_portable(const WallFrame& w, const PreparedTexture& tex, int ka, int kb, Colour* pixels);
void textured_run_avx2(const WallFrame& w, const PreparedTexture& tex, int ka, int kb, Colour* pixels);
void textured_run_avx512(const WallFrame& w, const PreparedTexture& tex, int ka, int kb, Colour* pixels);

// One fogged texture column into the table: out[ty] = fogged[index[ty]] for
// the column's `height` palette bytes, with `colours` fogged colours. The
// wider kernels look eight or sixteen texels up at once in a palette held in
// registers, where the palette and the column fit them.
void fogged_column_portable(const uint8_t* index, int32_t height, const Colour* fogged, int32_t colours,
                            uint32_t* out);
void fogged_column_avx2(const uint8_t* index, int32_t height, const Colour* fogged, int32_t colours,
                        uint32_t* out);
void fogged_column_avx512(const uint8_t* index, int32_t height, const Colour* fogged, int32_t colours,
                          uint32_t* out);

}  // namespace rc
