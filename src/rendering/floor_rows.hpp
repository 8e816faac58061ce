// What the floor pass hands its kernels: rows of the floor, each with where
// its left end lies, its step per column and its fog, eight rows at a time,
// and which of their pixels the walls will paint over anyway.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "math/pow2.hpp"
#include "math/vec2.hpp"
#include "model/frame.hpp"
#include "rendering/texture.hpp"

namespace rc {

// One floor row: where its left end lies on the floor, the step per column
// and its fog factor.
struct FloorRow {
    int y;  // floor row; its ceiling mirror is height - 1 - y
    Vec2 pos;
    Vec2 step;
    float t;
};

// The rows a kernel draws at once, in ascending order (the last may repeat
// to fill the lanes), the fogged palette of each, and the view they lie in.
inline constexpr int FLOOR_LANES = 8;
struct FloorLanes {
    const FloorRow* rows[FLOOR_LANES];
    const Colour* fogged[FLOOR_LANES];
    ViewSize view;
};

// Columns in blocks of four; a block's pixels of rows horizon + p and their
// mirrors are left alone when p < hidden[block]: the walls paint them. The
// kernels draw the view's whole blocks; the floor pass draws the columns
// past them (a width that is not a multiple of four) itself.
inline constexpr int FLOOR_BLOCK = 4;
inline constexpr int MAX_FLOOR_BLOCKS = MAX_VIEW_WIDTH / FLOOR_BLOCK;
struct FloorCover {
    int blocks;  // the view's whole blocks
    int32_t hidden[MAX_FLOOR_BLOCKS];
};

inline Colour* floor_row(Colour* pixels, ViewSize v, int y) {
    return pixels + static_cast<ptrdiff_t>(y) * v.width;
}
inline Colour* ceiling_row(Colour* pixels, ViewSize v, int y) {
    return pixels + static_cast<ptrdiff_t>(v.height - 1 - y) * v.width;
}

// floor for |v| < 2^31 without a library call; exact there.
inline int32_t floor_i32(double v) {
    int32_t i = static_cast<int32_t>(v);
    return i - (v < static_cast<double>(i));
}

// How a kernel may take one coordinate of a row's floor points to a texel.
//
// GENERAL is the algorithm's own trunc((x - floor(x)) * side) & (side - 1).
// With a power-of-two side that is floor(x * side) & (side - 1) wherever
// x - floor(x) is exact, which it is for x >= 0 and for x in [-1, -0.5]
// (Sterbenz) and for x <= -1 (the difference is a multiple of ulp(x) below
// 1); then x * side is exact too, and so is the whole chain kept in texels:
// fl(x + s) * side is fl(x * side + s * side), and x is that over side.
// Just below 0 it is not: x - floor(x) can round up to 1 and the texel
// wraps to 0. NEGATIVE is that floor, for points at -0.5 or below (and at 0
// or above); NON_NEGATIVE needs no floor, for points at 0 or above. Both
// want x * side inside +-2^30.
enum class FloorAxis { GENERAL, NON_NEGATIVE, NEGATIVE };

// A row's columns [begin, end) take GENERAL on one axis, those before it
// `before`, those after it `after`.
struct AxisSplit {
    int begin, end;
    FloorAxis before, after;
};

// The chain moves one way only (rounding is monotonic). After n additions of
// the step it is within e of start + n * step: the roundings are at most
// half an ulp each, below 2^-53 of the largest magnitude reached (or 2^-1075
// among subnormals), and e allows for far more. The columns are worked out
// in floating point and then widened by two on each side. W is the row's
// width in columns.
inline AxisSplit split_axis(double start, double step, int32_t side, int W) {
    const AxisSplit general{0, W, FloorAxis::GENERAL, FloorAxis::GENERAL};
    const double a = std::fabs(step);
    const double e = 1e-11 * (std::fabs(start) + (W + 1) * a) + 1e-300;
    if (!((std::fabs(start) + (W + 1) * a + e) * side < 1073741824.0)) return general;  // 2^30
    // Most rows stay on one side all along.
    const double reach = (W + 1) * a + e;
    if ((step >= 0.0 ? start : start - reach) >= 0.0)
        return AxisSplit{0, 0, FloorAxis::NON_NEGATIVE, FloorAxis::NON_NEGATIVE};
    if ((step <= 0.0 ? start : start + reach) <= -0.5)
        return AxisSplit{0, 0, FloorAxis::NEGATIVE, FloorAxis::NEGATIVE};
    if (a == 0.0) return general;  // the same point all along the row, just below 0
    auto column = [W](double n) { return static_cast<int>(std::clamp(n, 0.0, double(W))); };
    if (step > 0.0) {
        // start + n a + e <= -0.5 up to here, start + n a - e >= 0 from there
        const double last_negative = std::floor((-0.5 - e - start) / a) - 2;
        const double first_non_negative = std::ceil((e - start) / a) + 2;
        const int begin = column(last_negative + 1);
        return AxisSplit{begin, std::max(begin, column(first_non_negative)), FloorAxis::NEGATIVE,
                         FloorAxis::NON_NEGATIVE};
    }
    // start - n a - e >= 0 up to here, start - n a + e <= -0.5 from there
    const double last_non_negative = std::floor((start - e) / a) - 2;
    const double first_negative = std::ceil((start + e + 0.5) / a) + 2;
    const int begin = column(last_non_negative + 1);
    return AxisSplit{begin, std::max(begin, column(first_negative)), FloorAxis::NON_NEGATIVE,
                     FloorAxis::NEGATIVE};
}

// Blocks [begin, end) of the lanes' rows that take one way per axis.
struct FloorStretch {
    int begin, end;
    FloorAxis x, y;
};

// The lanes' rows cut into stretches: each axis takes GENERAL over the blocks
// where any lane may need it, and elsewhere the way all lanes share (or
// NEGATIVE's floor, which serves both sides). A texture side that is not a
// power of two takes GENERAL everywhere.
struct FloorPlan {
    int count;
    FloorStretch stretches[5];
};
FloorPlan plan_floor_rows(const FloorLanes& lanes, const PreparedTexture& tex, int blocks);

// Calls fn.template operator()<AX, AY>(begin, end) for a stretch.
template <typename Fn>
void run_stretch(const FloorStretch& s, Fn&& fn) {
    auto with_y = [&]<FloorAxis AX>() {
        switch (s.y) {
            case FloorAxis::GENERAL: return fn.template operator()<AX, FloorAxis::GENERAL>(s.begin, s.end);
            case FloorAxis::NON_NEGATIVE:
                return fn.template operator()<AX, FloorAxis::NON_NEGATIVE>(s.begin, s.end);
            case FloorAxis::NEGATIVE: return fn.template operator()<AX, FloorAxis::NEGATIVE>(s.begin, s.end);
        }
    };
    switch (s.x) {
        case FloorAxis::GENERAL: return with_y.template operator()<FloorAxis::GENERAL>();
        case FloorAxis::NON_NEGATIVE: return with_y.template operator()<FloorAxis::NON_NEGATIVE>();
        case FloorAxis::NEGATIVE: return with_y.template operator()<FloorAxis::NEGATIVE>();
    }
}

// The last block of the lanes' rows that the cover does not hide, plus one.
inline int visible_blocks(const FloorLanes& lanes, const FloorCover& cover) {
    const int32_t p = lanes.rows[FLOOR_LANES - 1]->y - lanes.view.horizon();
    int blocks = cover.blocks;
    while (blocks > 0 && cover.hidden[blocks - 1] > p) --blocks;
    return blocks;
}

// Whether the lanes' rows are consecutive with their fogged palettes one
// after another, so that the wider kernels address every row and palette
// from the first lane's.
inline bool lanes_in_sequence(const FloorLanes& lanes) {
    bool sequence = true;
    for (int l = 1; l < FLOOR_LANES; ++l)
        sequence = sequence && lanes.rows[l]->y == lanes.rows[0]->y + l &&
                   lanes.fogged[l] == lanes.fogged[0] + 256 * l;
    return sequence;
}

// Eight safe rows of a paletted texture (see row_is_safe in floors.cpp), and
// their ceiling mirrors, but for the pixels the cover hides.
void floor_rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                         Colour* pixels);
void floor_rows_avx2(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                     Colour* pixels);
void floor_rows_avx512(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                       Colour* pixels);

}  // namespace rc
