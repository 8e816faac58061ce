// The floor pass's portable kernel: eight rows at once, four at a time
// through each stretch, one chain of additions per row and axis, so that the
// additions of different rows overlap. The chains and the texel arithmetic
// are written in the compiler's generic vectors, two rows to a vector, for
// any target (no rounding changes); the lookups stay scalar.
#include "rendering/floor_rows.hpp"

#include <cstring>

#include "rendering/vectors.hpp"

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

// floor_i32 of two lanes (truncation, less one where that went up).
Pair floor_pair(Doubles v) {
    const Pair t = __builtin_convertvector(v, Pair);
    const Masks up = v < __builtin_convertvector(t, Doubles);
    return t + __builtin_convertvector(up, Pair);
}

// texel of two lanes on an axis that needs a floor; in texels (POW2) v is
// x * side, and GENERAL takes x back exactly.
template <FloorAxis A, bool POW2>
Pair texel_pair(Doubles v, double side, double inverse) {
    if constexpr (A == FloorAxis::NEGATIVE) {
        return floor_pair(v);
    } else {
        const Doubles x = POW2 ? v * inverse : v;
        return __builtin_convertvector((x - __builtin_convertvector(floor_pair(x), Doubles)) * side, Pair);
    }
}

// The texels of four lanes, two vectors of two: one conversion of all four
// where the axis needs no floor.
template <FloorAxis A, bool POW2>
Quad texel_quad(const Doubles v[2], double side, double inverse, int32_t mask) {
    if constexpr (A == FloorAxis::NON_NEGATIVE)
        return __builtin_convertvector(__builtin_shufflevector(v[0], v[1], 0, 1, 2, 3), Quad) & mask;
    return __builtin_shufflevector(texel_pair<A, POW2>(v[0], side, inverse),
                                   texel_pair<A, POW2>(v[1], side, inverse), 0, 1, 2, 3) &
           mask;
}

// The ceiling rows take the floor rows' pixels of the blocks drawn, a run
// of blocks at a time: one store a pixel in the loop, and a copy of whole
// runs once all the stretches are drawn.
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

// Four of the lanes at a time: their chains and steps, two lanes a vector,
// fit the registers of most targets, where all eight would be spilled.
constexpr int HALF = L / 2;

// Blocks begin to end, all of them drawn, block by block: the texel indices
// of the block's pixels first, a column of the four lanes at a time (kept
// rolled up, so that each column's values go straight into its conversions
// instead of all sixteen being held), then the two reads of each pixel, lane
// by lane.
template <FloorAxis AX, FloorAxis AY, bool POW2>
void half_stretch(Chains& chains, const Rows& rows, int first, int begin, int end) {
    // Copies the stores cannot alias, so that they stay in registers.
    Doubles px[2], py[2], sx[2], sy[2];
    Colour* f[HALF];
    const Colour* fogs[HALF];
    for (int g = 0; g < 2; ++g) {
        const int l = first + 2 * g;
        px[g] = Doubles{chains.px[l], chains.px[l + 1]};
        py[g] = Doubles{chains.py[l], chains.py[l + 1]};
        sx[g] = Doubles{chains.sx[l], chains.sx[l + 1]};
        sy[g] = Doubles{chains.sy[l], chains.sy[l + 1]};
    }
    for (int k = 0; k < HALF; ++k) {
        f[k] = rows.f[first + k];
        fogs[k] = rows.lanes.fogged[first + k];
    }
    const PreparedTexture& tex = rows.tex;
    const double w = tex.width, h = tex.height;
    const double iw = 1.0 / w, ih = 1.0 / h;  // exact for powers of two
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const int shift = POW2 ? __builtin_ctz(static_cast<unsigned>(tex.width)) : 0;
    const uint8_t* index = tex.index.data();
    for (int b = begin; b < end; ++b) {
        uint32_t idx[FLOOR_BLOCK][HALF];
#pragma GCC unroll 2
        for (int j = 0; j < FLOOR_BLOCK; ++j) {
            const Quad tx = texel_quad<AX, POW2>(px, w, iw, wm);
            const Quad ty = texel_quad<AY, POW2>(py, h, ih, hm);
            const Quad i = POW2 ? (ty << shift) | tx : ty * tex.width + tx;
            store_quad(idx[j], i);
            for (int g = 0; g < 2; ++g) {
                px[g] += sx[g];
                py[g] += sy[g];
            }
        }
        for (int k = 0; k < HALF; ++k) {
            Colour* out = f[k] + b * FLOOR_BLOCK;
            for (int j = 0; j < FLOOR_BLOCK; ++j) out[j] = fogs[k][index[idx[j][k]]];
        }
    }
    for (int g = 0; g < 2; ++g) {
        const int l = first + 2 * g;
        chains.px[l] = px[g][0];
        chains.px[l + 1] = px[g][1];
        chains.py[l] = py[g][0];
        chains.py[l + 1] = py[g][1];
    }
}

// Columns the cover hides: every lane's chains move on, all eight lanes
// together, so that their additions overlap where each lane's wait on its
// own.
void advance_chains(Chains& chains, int columns) {
    Doubles px[L / 2], py[L / 2], sx[L / 2], sy[L / 2];
    for (int g = 0; g < L / 2; ++g) {
        px[g] = Doubles{chains.px[2 * g], chains.px[2 * g + 1]};
        py[g] = Doubles{chains.py[2 * g], chains.py[2 * g + 1]};
        sx[g] = Doubles{chains.sx[2 * g], chains.sx[2 * g + 1]};
        sy[g] = Doubles{chains.sy[2 * g], chains.sy[2 * g + 1]};
    }
    for (int x = 0; x < columns; ++x)
        for (int g = 0; g < L / 2; ++g) {
            px[g] += sx[g];
            py[g] += sy[g];
        }
    for (int g = 0; g < L / 2; ++g) {
        chains.px[2 * g] = px[g][0];
        chains.px[2 * g + 1] = px[g][1];
        chains.py[2 * g] = py[g][0];
        chains.py[2 * g + 1] = py[g][1];
    }
}

// A stretch a run of blocks at a time: the runs the cover hides move the
// chains on, the others are drawn four lanes at a time.
template <FloorAxis AX, FloorAxis AY, bool POW2>
void stretch_portable(Chains& chains, const Rows& rows, int begin, int end) {
    const int32_t* hidden = rows.cover.hidden;
    for (int b = begin; b < end;) {
        const bool drawn = hidden[b] <= rows.p;
        int e = b + 1;
        while (e < end && (hidden[e] <= rows.p) == drawn) ++e;
        if (drawn) {
            half_stretch<AX, AY, POW2>(chains, rows, 0, b, e);
            half_stretch<AX, AY, POW2>(chains, rows, HALF, b, e);
        } else {
            advance_chains(chains, (e - b) * FLOOR_BLOCK);
        }
        b = e;
    }
}

template <bool POW2>
void rows_portable(const FloorLanes& lanes, const PreparedTexture& tex, const FloorCover& cover,
                   Colour* pixels) {
    const double kx = POW2 ? tex.width : 1.0;
    const double ky = POW2 ? tex.height : 1.0;
    Chains c;
    Rows rows{tex, lanes, cover, lanes.rows[L - 1]->y - lanes.view.horizon(), {}, {}};
    for (int l = 0; l < L; ++l) {
        const FloorRow& r = *lanes.rows[l];
        c.px[l] = r.pos.x * kx;
        c.py[l] = r.pos.y * ky;
        c.sx[l] = r.step.x * kx;
        c.sy[l] = r.step.y * ky;
        rows.f[l] = floor_row(pixels, lanes.view, r.y);
        rows.m[l] = ceiling_row(pixels, lanes.view, r.y);
    }
    const FloorPlan plan = plan_floor_rows(lanes, tex, visible_blocks(lanes, cover));
    for (int i = 0; i < plan.count; ++i) {
        run_stretch(plan.stretches[i], [&]<FloorAxis AX, FloorAxis AY>(int begin, int end) {
            if constexpr (POW2 || (AX == FloorAxis::GENERAL && AY == FloorAxis::GENERAL))
                stretch_portable<AX, AY, POW2>(c, rows, begin, end);
        });
    }
    if (plan.count > 0) mirror_blocks(rows, plan.stretches[0].begin, plan.stretches[plan.count - 1].end);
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
