// What the floor pass hands its kernels: rows of the floor, each with where
// its left end lies, its step per column and its fog.
#pragma once

#include <cstdint>

#include "main/model/frame.hpp"
#include "main/model/vec2.hpp"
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

// The fogged palette of each of four rows.
using LaneFog = Colour[4][256];

inline Colour* floor_row(Colour* pixels, int y) { return pixels + y * SCREEN_WIDTH; }
inline Colour* ceiling_row(Colour* pixels, int y) { return pixels + (SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH; }

// floor for |v| < 2^31 without a library call; exact there.
inline int32_t floor_i32(double v) {
    int32_t i = static_cast<int32_t>(v);
    return i - (v < static_cast<double>(i));
}

// Four safe rows of a paletted texture (see row_is_safe in floors.cpp), and
// their ceiling mirrors.
void floor_rows_portable(const FloorRow* const* rows, const PreparedTexture& tex, const LaneFog& fogged,
                         Colour* pixels);
void floor_rows_avx2(const FloorRow* const* rows, const PreparedTexture& tex, const LaneFog& fogged,
                     Colour* pixels);

}  // namespace rc
