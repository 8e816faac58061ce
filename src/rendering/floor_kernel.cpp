// The floor pass's portable kernel: eight rows at once, one chain of
// additions per row and axis, so that the additions of different rows
// overlap; plain code the compiler may vectorise (no rounding changes).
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

template <FloorAxis AX, FloorAxis AY, bool POW2>
void stretch_portable(Chains& chains, const Rows& rows, int begin, int end) {
    // A copy the stores cannot alias, so that the chains stay in registers.
    Chains c = chains;
    const PreparedTexture& tex = rows.tex;
    const double w = tex.width, h = tex.height;
    const double iw = 1.0 / w, ih = 1.0 / h;  // exact for powers of two
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const int shift = POW2 ? __builtin_ctz(static_cast<unsigned>(tex.width)) : 0;
    const uint8_t* index = tex.index.data();
    // Local copies for the same reason.
    Colour* f[L];
    const Colour* fogs[L];
    for (int l = 0; l < L; ++l) {
        f[l] = rows.f[l];
        fogs[l] = rows.lanes.fogged[l];
    }
    const int32_t* hidden = rows.cover.hidden;
    const int32_t p = rows.p;
    for (int b = begin; b < end; ++b) {
        if (hidden[b] > p) {
            for (int j = 0; j < FLOOR_BLOCK; ++j)
                for (int l = 0; l < L; ++l) {
                    c.px[l] += c.sx[l];
                    c.py[l] += c.sy[l];
                }
            continue;
        }
        for (int j = 0; j < FLOOR_BLOCK; ++j) {
            uint32_t idx[L];
            for (int l = 0; l < L; ++l) {
                const int32_t tx = texel<AX, POW2>(c.px[l], w, iw, wm);
                const int32_t ty = texel<AY, POW2>(c.py[l], h, ih, hm);
                idx[l] = POW2 ? (static_cast<uint32_t>(ty) << shift) | static_cast<uint32_t>(tx)
                              : static_cast<uint32_t>(ty * tex.width + tx);
                c.px[l] += c.sx[l];
                c.py[l] += c.sy[l];
            }
            const int x = b * FLOOR_BLOCK + j;
            for (int l = 0; l < L; ++l) f[l][x] = fogs[l][index[idx[l]]];
        }
    }
    chains = c;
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
