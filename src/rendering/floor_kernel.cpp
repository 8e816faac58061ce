// The floor pass's portable kernel: eight rows at once, one chain of
// additions per row and axis, so that the additions of different rows
// overlap; plain code the compiler may vectorise (no rounding changes).
#include "rendering/floor_rows.hpp"

namespace rc {

namespace {

template <FloorAxis A>
int32_t texel(double v, double side, int32_t mask) {
    if constexpr (A == FloorAxis::NON_NEGATIVE)
        return static_cast<int32_t>(v) & mask;
    else if constexpr (A == FloorAxis::NEGATIVE)
        return floor_i32(v) & mask;
    else
        return static_cast<int32_t>((v - floor_i32(v)) * side) & mask;
}

template <FloorAxis AX, FloorAxis AY, bool POW2>
void rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                   Colour* pixels) {
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const int shift = POW2 ? __builtin_ctz(static_cast<unsigned>(tex.width)) : 0;
    // The one-sided axes keep their points in texels.
    const double kx = AX == FloorAxis::GENERAL ? 1.0 : w;
    const double ky = AY == FloorAxis::GENERAL ? 1.0 : h;
    const uint8_t* index = tex.index.data();

    constexpr int L = FLOOR_LANES;
    double px[L], py[L], sx[L], sy[L];
    Colour* f[L];  // the floor rows and their ceiling mirrors
    Colour* m[L];
    for (int l = 0; l < L; ++l) {
        const FloorRow& r = *lanes.rows[l];
        px[l] = r.pos.x * kx;
        py[l] = r.pos.y * ky;
        sx[l] = r.step.x * kx;
        sy[l] = r.step.y * ky;
        f[l] = floor_row(pixels, r.y);
        m[l] = ceiling_row(pixels, r.y);
    }
    const int32_t p = lanes.rows[L - 1]->y - HORIZON;
    const int blocks = visible_blocks(lanes, cover);
    for (int b = 0; b < blocks; ++b) {
        if (cover.hidden[b] > p) {
            for (int j = 0; j < FLOOR_BLOCK; ++j)
                for (int l = 0; l < L; ++l) {
                    px[l] += sx[l];
                    py[l] += sy[l];
                }
            continue;
        }
        for (int j = 0; j < FLOOR_BLOCK; ++j) {
            uint32_t idx[L];
            for (int l = 0; l < L; ++l) {
                const int32_t tx = texel<AX>(px[l], w, wm);
                const int32_t ty = texel<AY>(py[l], h, hm);
                idx[l] = POW2 ? (static_cast<uint32_t>(ty) << shift) | static_cast<uint32_t>(tx)
                              : static_cast<uint32_t>(ty * tex.width + tx);
                px[l] += sx[l];
                py[l] += sy[l];
            }
            const int x = b * FLOOR_BLOCK + j;
            for (int l = 0; l < L; ++l) f[l][x] = m[l][x] = lanes.fogged[l][index[idx[l]]];
        }
    }
}

}  // namespace

void floor_rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                         Colour* pixels) {
    with_lanes_axes(lanes, tex, [&]<FloorAxis AX, FloorAxis AY, bool POW2>() {
        rows_portable<AX, AY, POW2>(lanes, tex, cover, pixels);
    });
}

}  // namespace rc
