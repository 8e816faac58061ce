// The floor pass's portable kernel: eight rows at once, four at a time
// through each stretch, one chain of additions per row and axis, so that the
// additions of different rows overlap; plain code the compiler may vectorise
// (no rounding changes).
#include "rendering/floor_rows.hpp"

#include <cstring>

namespace rc {

namespace {

constexpr int L = FLOOR_LANES;

// The lanes' points, kept in texels where the sides are powers of two.
struct Chains {
    double px[L], py[L], sx[L], sy[L];
};

struct Rows {
    const PreparedTexture& tex;
    const FloorLanes& lanes;
    const FloorCover& cover;
    int32_t p;     // the last lane's row pair
    Colour* f[L];  // the floor rows and their ceiling mirrors
    Colour* m[L];
};

// In texels (POW2) v is x * side; GENERAL then takes x back exactly.
template <FloorAxis A, bool POW2>
int32_t texel(double v, double side, double inverse, int32_t mask) {
    if constexpr (A == FloorAxis::NON_NEGATIVE) {
        return static_cast<int32_t>(v) & mask;
    } else if constexpr (A == FloorAxis::NEGATIVE) {
        return floor_i32(v) & mask;
    } else {
        const double x = POW2 ? v * inverse : v;
        return static_cast<int32_t>((x - floor_i32(x)) * side) & mask;
    }
}

// The ceiling rows take the floor rows' pixels of the blocks drawn, a run
// of blocks at a time: one store a pixel in the loop, and a copy of whole
// stretches after it.
void mirror_blocks(const Rows& rows, int begin, int end) {
    const int32_t* hidden = rows.cover.hidden;
    for (int b = begin; b < end;) {
        if (hidden[b] > rows.p) {
            ++b;
            continue;
        }
        int e = b + 1;
        while (e < end && hidden[e] <= rows.p) ++e;
        const size_t bytes = sizeof(Colour) * FLOOR_BLOCK * static_cast<size_t>(e - b);
        for (int l = 0; l < L; ++l)
            std::memcpy(rows.m[l] + b * FLOOR_BLOCK, rows.f[l] + b * FLOOR_BLOCK, bytes);
        b = e;
    }
}

// Four of the lanes at a time: their chains and steps fit the registers of
// most targets, where all eight would be spilled and reloaded every column.
constexpr int HALF = L / 2;

template <FloorAxis AX, FloorAxis AY, bool POW2>
void half_stretch(Chains& chains, const Rows& rows, int first, int begin, int end) {
    // Copies the stores cannot alias, so that they stay in registers.
    double px[HALF], py[HALF], sx[HALF], sy[HALF];
    Colour* f[HALF];
    const Colour* fogs[HALF];
    for (int k = 0; k < HALF; ++k) {
        px[k] = chains.px[first + k];
        py[k] = chains.py[first + k];
        sx[k] = chains.sx[first + k];
        sy[k] = chains.sy[first + k];
        f[k] = rows.f[first + k];
        fogs[k] = rows.lanes.fogged[first + k];
    }
    const PreparedTexture& tex = rows.tex;
    const double w = tex.width, h = tex.height;
    const double iw = 1.0 / w, ih = 1.0 / h;  // exact for powers of two
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const int shift = POW2 ? __builtin_ctz(static_cast<unsigned>(tex.width)) : 0;
    const uint8_t* index = tex.index.data();
    const int32_t* hidden = rows.cover.hidden;
    const int32_t p = rows.p;
    for (int b = begin; b < end; ++b) {
        const bool drawn = hidden[b] <= p;
        for (int j = 0; j < FLOOR_BLOCK; ++j) {
            const int x = b * FLOOR_BLOCK + j;
#pragma GCC unroll 4
            for (int k = 0; k < HALF; ++k) {
                if (drawn) {
                    const int32_t tx = texel<AX, POW2>(px[k], w, iw, wm);
                    const int32_t ty = texel<AY, POW2>(py[k], h, ih, hm);
                    const uint32_t idx = POW2 ? (static_cast<uint32_t>(ty) << shift) |
                                                    static_cast<uint32_t>(tx)
                                              : static_cast<uint32_t>(ty * tex.width + tx);
                    f[k][x] = fogs[k][index[idx]];
                }
                px[k] += sx[k];
                py[k] += sy[k];
            }
        }
    }
    for (int k = 0; k < HALF; ++k) {
        chains.px[first + k] = px[k];
        chains.py[first + k] = py[k];
    }
}

template <FloorAxis AX, FloorAxis AY, bool POW2>
void stretch_portable(Chains& chains, const Rows& rows, int begin, int end) {
    half_stretch<AX, AY, POW2>(chains, rows, 0, begin, end);
    half_stretch<AX, AY, POW2>(chains, rows, HALF, begin, end);
    mirror_blocks(rows, begin, end);
}

template <bool POW2>
void rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                   Colour* pixels) {
    const double kx = POW2 ? tex.width : 1.0;
    const double ky = POW2 ? tex.height : 1.0;
    Chains c;
    Rows rows{tex, lanes, cover, lanes.rows[L - 1]->y - HORIZON, {}, {}};
    for (int l = 0; l < L; ++l) {
        const FloorRow& r = *lanes.rows[l];
        c.px[l] = r.pos.x * kx;
        c.py[l] = r.pos.y * ky;
        c.sx[l] = r.step.x * kx;
        c.sy[l] = r.step.y * ky;
        rows.f[l] = floor_row(pixels, r.y);
        rows.m[l] = ceiling_row(pixels, r.y);
    }
    const FloorPlan plan = plan_floor_rows(lanes, tex, visible_blocks(lanes, cover));
    for (int i = 0; i < plan.count; ++i) {
        run_stretch(plan.stretches[i], [&]<FloorAxis AX, FloorAxis AY>(int begin, int end) {
            if constexpr (POW2 || (AX == FloorAxis::GENERAL && AY == FloorAxis::GENERAL))
                stretch_portable<AX, AY, POW2>(c, rows, begin, end);
        });
    }
}

}  // namespace

void floor_rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                         Colour* pixels) {
    if (is_power_of_two(tex.width) && is_power_of_two(tex.height))
        rows_portable<true>(lanes, tex, cover, pixels);
    else
        rows_portable<false>(lanes, tex, cover, pixels);
}

}  // namespace rc
