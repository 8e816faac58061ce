// What the floor pass hands its kernels: rows of the floor, each with where
// its left end lies, its step per column and its fog, eight rows at a time,
// and which of their pixels the walls will paint over anyway.
#pragma once

#include <cmath>
#include <cstdint>

#include "main/model/frame.hpp"
#include "main/model/vec2.hpp"
#include "math/pow2.hpp"
#include "rendering/texture.hpp"

namespace rc {

// One floor row: where its left end lies on the floor, the step per column
// and its fog factor.
struct FloorRow {
    int y;  // floor row; its ceiling mirror is 449 - y
    Vec2 pos;
    Vec2 step;
    float t;
};

// The rows a kernel draws at once, in ascending order (the last may repeat
// to fill the lanes), and the fogged palette of each.
inline constexpr int FLOOR_LANES = 8;
struct FloorLanes {
    const FloorRow* rows[FLOOR_LANES];
    const Colour* fogged[FLOOR_LANES];
};

// Columns in blocks of four; a block's pixels of rows HORIZON + p and their
// mirrors are left alone when p < hidden[block]: the walls paint them.
inline constexpr int FLOOR_BLOCK = 4;
inline constexpr int FLOOR_BLOCKS = SCREEN_WIDTH / FLOOR_BLOCK;
struct FloorCover {
    int32_t hidden[FLOOR_BLOCKS];
};

inline Colour* floor_row(Colour* pixels, int y) { return pixels + y * SCREEN_WIDTH; }
inline Colour* ceiling_row(Colour* pixels, int y) { return pixels + (SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH; }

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
// fl(x + s) * side is fl(x * side + s * side). Just below 0 it is not:
// x - floor(x) can round up to 1 and the texel wraps to 0. NON_NEGATIVE and
// NEGATIVE are the rows whose every point lies at 0 or above, or at -0.5 or
// below, with x * side inside +-2^30.
enum class FloorAxis { GENERAL, NON_NEGATIVE, NEGATIVE };

// The chain moves one way only (rounding is monotonic): it never passes its
// start backwards. Forwards, after n additions of the step it is within
// n * |step| of start + n * step, plus the roundings: at most half an ulp
// each, so below 2^-53 of the largest magnitude reached (or 2^-1075 among
// subnormals).
inline FloorAxis floor_axis(double start, double step, int32_t side, bool pow2) {
    if (!pow2) return FloorAxis::GENERAL;
    const double nominal = std::fabs(start) + (SCREEN_WIDTH + 1) * std::fabs(step);
    const double reach = (SCREEN_WIDTH + 1) * std::fabs(step) + 1e-12 * nominal + 1e-300;
    if (!((std::fabs(start) + reach) * side < 1073741824.0)) return FloorAxis::GENERAL;  // 2^30
    const double lowest = step >= 0.0 ? start : start - reach;
    const double highest = step <= 0.0 ? start : start + reach;
    if (lowest >= 0.0) return FloorAxis::NON_NEGATIVE;
    if (highest <= -0.5) return FloorAxis::NEGATIVE;
    return FloorAxis::GENERAL;
}

// One way for all the lanes: a point that may lie on either side takes the
// algorithm's way, and NEGATIVE's floor serves points at 0 or above too.
inline FloorAxis lanes_axis(const FloorLanes& lanes, bool y_axis, int32_t side, bool pow2) {
    bool negative = false;
    for (const FloorRow* r : lanes.rows) {
        const FloorAxis a = y_axis ? floor_axis(r->pos.y, r->step.y, side, pow2)
                                   : floor_axis(r->pos.x, r->step.x, side, pow2);
        if (a == FloorAxis::GENERAL) return a;
        negative = negative || a == FloorAxis::NEGATIVE;
    }
    return negative ? FloorAxis::NEGATIVE : FloorAxis::NON_NEGATIVE;
}

// Calls fn.template operator()<AX, AY, POW2>() for the lanes' ways.
template <typename Fn>
void with_lanes_axes(const FloorLanes& lanes, const PreparedTexture& tex, Fn&& fn) {
    const bool pow2 = is_power_of_two(tex.width) && is_power_of_two(tex.height);
    if (!pow2) return fn.template operator()<FloorAxis::GENERAL, FloorAxis::GENERAL, false>();
    const FloorAxis ax = lanes_axis(lanes, false, tex.width, true);
    const FloorAxis ay = lanes_axis(lanes, true, tex.height, true);
    auto with_y = [&]<FloorAxis AX>() {
        switch (ay) {
            case FloorAxis::GENERAL: return fn.template operator()<AX, FloorAxis::GENERAL, true>();
            case FloorAxis::NON_NEGATIVE: return fn.template operator()<AX, FloorAxis::NON_NEGATIVE, true>();
            case FloorAxis::NEGATIVE: return fn.template operator()<AX, FloorAxis::NEGATIVE, true>();
        }
    };
    switch (ax) {
        case FloorAxis::GENERAL: return with_y.template operator()<FloorAxis::GENERAL>();
        case FloorAxis::NON_NEGATIVE: return with_y.template operator()<FloorAxis::NON_NEGATIVE>();
        case FloorAxis::NEGATIVE: return with_y.template operator()<FloorAxis::NEGATIVE>();
    }
}

// The last block of the lanes' rows that the cover does not hide, plus one.
inline int visible_blocks(const FloorLanes& lanes, const FloorCover& cover) {
    const int32_t p = lanes.rows[FLOOR_LANES - 1]->y - HORIZON;
    int blocks = FLOOR_BLOCKS;
    while (blocks > 0 && cover.hidden[blocks - 1] > p) --blocks;
    return blocks;
}

// Eight safe rows of a paletted texture (see row_is_safe in floors.cpp), and
// their ceiling mirrors, but for the pixels the cover hides.
void floor_rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                         Colour* pixels);
void floor_rows_avx2(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                     Colour* pixels);

}  // namespace rc
