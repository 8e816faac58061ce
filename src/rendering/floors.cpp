#include "rendering/floors.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/convert.hpp"
#include "math/pow2.hpp"
#include "rendering/fog.hpp"
#include "rendering/pixels.hpp"

namespace rc {

namespace {

// Eye height in rows: half a wall one cell away (at 800 x 450, the horizon
// row), so that the floor meets the walls' feet.
float eye_height(ViewSize view) { return static_cast<float>(view.scale() / 2); }
// Rows this close to the horizon are white: all of them at the design's fog
// distance, the horizon row alone at any other.
int white_rows(double fog_distance) { return fog_distance == FOG_DISTANCE ? 3 : 1; }
constexpr Colour HAZE_WHITE{255, 255, 255, 255};

// Below this magnitude floor(x) fits an int32 with room to spare, so the
// cell and texel arithmetic needs none of the saturation of the general path.
constexpr double SAFE_COORD = 536870912.0;  // 2^29

bool row_is_safe(const FloorRow& r, int width) {
    auto ok = [width](double start, double step) {
        double reach = std::fabs(start) + width * std::fabs(step);
        return reach < SAFE_COORD;  // false for NaN and infinities too
    };
    return ok(r.pos.x, r.step.x) && ok(r.pos.y, r.step.y);
}

void fill_pair(Colour* pixels, ViewSize view, int y, Colour c) {
    Colour* f = floor_row(pixels, view, y);
    Colour* m = ceiling_row(pixels, view, y);
    for (int x = 0; x < view.width; ++x) f[x] = c;
    for (int x = 0; x < view.width; ++x) m[x] = c;
}

// Any row, any texture: every conversion saturates as the algorithm states.
// Columns from `from` on; the chain of additions still starts at column 0.
void row_general(const FloorRow& r, const PreparedTexture& tex, const Colour* fogged, Colour* pixels,
                 ViewSize view, int from = 0) {
    FogTable table;
    if (!tex.paletted) table.build(r.t);
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    Colour* f = floor_row(pixels, view, r.y);
    Colour* m = ceiling_row(pixels, view, r.y);
    Vec2 pos = r.pos;
    for (int x = 0; x < from; ++x) {
        pos.x += r.step.x;
        pos.y += r.step.y;
    }
    for (int x = from; x < view.width; ++x) {
        int32_t cx = to_i32(std::floor(pos.x));
        int32_t cy = to_i32(std::floor(pos.y));
        int32_t tx = to_i32((pos.x - cx) * w) & wm;
        int32_t ty = to_i32((pos.y - cy) * h) & hm;
        int64_t idx = int64_t{ty} * tex.width + tx;
        Colour col = tex.paletted ? fogged[tex.index[static_cast<size_t>(idx)]]
                                  : table.apply(tex.texels[idx]);
        f[x] = col;
        m[x] = col;
        pos.x += r.step.x;
        pos.y += r.step.y;
    }
}

}  // namespace

void raycast_floors(const Renderer& renderer, const Player& player, Colour* pixels, const FloorCover* cover) {
    const Vec2 player_dir = angle_to_cart(player.dir);
    const Vec2 fov_left = player_dir - player.camera_plane;
    const Vec2 fov_right = player_dir + player.camera_plane;
    const Vec2 span = fov_right - fov_left;

    const ViewSize view = renderer.view;
    const int horizon = view.horizon(), pairs = view.height - horizon;
    const int white = white_rows(renderer.fog_distance);
    for (int p = 0; p < white; ++p) fill_pair(pixels, view, horizon + p, HAZE_WHITE);

    const PreparedTexture& tex = renderer.floor();
    if (!tex.usable) return;  // nothing to fetch from: the rest keeps what it held

    FloorCover nothing_hidden;
    if (!cover) {
        nothing_hidden.blocks = view.width / FLOOR_BLOCK;
        std::fill(nothing_hidden.hidden, nothing_hidden.hidden + nothing_hidden.blocks, 0);
        cover = &nothing_hidden;
    }
    // The kernels draw whole blocks; the columns past them go one by one.
    const int tail = cover->blocks * FLOOR_BLOCK;
    // Every row first: its arithmetic is a chain of divisions and a square
    // root, and the rows' chains overlap when nothing else runs in between.
    const float pos_z = eye_height(view);
    FloorRow rows[MAX_VIEW_HEIGHT / 2 + 1];
    for (int p = white; p < pairs; ++p) {
        FloorRow& r = rows[p];
        r.y = horizon + p;
        const double row_distance = static_cast<double>(pos_z / static_cast<float>(p));
        r.step = {span.x * row_distance / view.width, span.y * row_distance / view.width};
        r.pos = fov_left * row_distance + player.pos;
        // Once per row, from the row's left end.
        r.t = fog_factor(distance(player.pos, r.pos), renderer.fog_distance);
    }

    alignas(32) Colour lane_fog[FLOOR_LANES][256];
    FloorLanes lanes;
    lanes.view = view;
    int filled = 0;
    for (int p = white; p < pairs; ++p) {
        const FloorRow& r = rows[p];
        Colour* fogged = lane_fog[filled];
        if (tex.paletted) {
            renderer.kernels.fog_colours(tex.palette, tex.colours, r.t, fogged);
            // Most rows differ at once: the test stops at the first colour that differs.
            bool uniform = true;
            for (int i = 1; i < tex.colours && uniform; ++i) uniform = bits(fogged[i]) == bits(fogged[0]);
            if (uniform) {  // every texel fogs to one colour: no need to walk the row
                fill_pair(pixels, view, r.y, fogged[0]);
                continue;
            }
        }
        if (!tex.paletted || !row_is_safe(r, view.width)) {
            row_general(r, tex, fogged, pixels, view);
            continue;
        }
        if (tail < view.width) row_general(r, tex, fogged, pixels, view, tail);
        // Safe rows of a paletted texture go eight at a time.
        lanes.rows[filled] = &r;
        lanes.fogged[filled] = fogged;
        if (++filled == FLOOR_LANES) {
            renderer.kernels.floor_rows(lanes, tex, *cover, pixels);
            filled = 0;
        }
    }
    if (filled == 0) return;
    // The last lanes repeat the last row: the same pixels written twice.
    for (int l = filled; l < FLOOR_LANES; ++l) {
        lanes.rows[l] = lanes.rows[filled - 1];
        lanes.fogged[l] = lanes.fogged[filled - 1];
    }
    renderer.kernels.floor_rows(lanes, tex, *cover, pixels);
}

namespace {

// Whether every column from `from` to `to` of a row lies at 0 or above.
bool non_negative_over(const AxisSplit& s, int from, int to) {
    return (s.before == FloorAxis::NON_NEGATIVE && to <= s.begin) ||
           (s.after == FloorAxis::NON_NEGATIVE && from >= s.end);
}

// GENERAL over the hull of the lanes' GENERAL columns; on either side of it
// NON_NEGATIVE where every lane is at 0 or above there, else NEGATIVE.
AxisSplit split_lanes(const FloorLanes& lanes, bool y_axis, int32_t side) {
    const int width = lanes.view.width;
    AxisSplit splits[FLOOR_LANES];
    int begin = width, end = 0;
    for (int l = 0; l < FLOOR_LANES; ++l) {
        const FloorRow& r = *lanes.rows[l];
        splits[l] = y_axis ? split_axis(r.pos.y, r.step.y, side, width)
                           : split_axis(r.pos.x, r.step.x, side, width);
        if (splits[l].begin < splits[l].end) {
            begin = std::min(begin, splits[l].begin);
            end = std::max(end, splits[l].end);
        }
    }
    if (begin > end) begin = end = width;  // no lane needs GENERAL anywhere
    bool before = true, after = true;
    for (const AxisSplit& s : splits) {
        before = before && non_negative_over(s, 0, begin);
        after = after && non_negative_over(s, end, width);
    }
    return AxisSplit{begin, end, before ? FloorAxis::NON_NEGATIVE : FloorAxis::NEGATIVE,
                     after ? FloorAxis::NON_NEGATIVE : FloorAxis::NEGATIVE};
}

}  // namespace

FloorPlan plan_floor_rows(const FloorLanes& lanes, const PreparedTexture& tex, int blocks) {
    FloorPlan plan{0, {}};
    if (blocks <= 0) return plan;
    if (!is_power_of_two(tex.width) || !is_power_of_two(tex.height)) {
        plan.stretches[plan.count++] = FloorStretch{0, blocks, FloorAxis::GENERAL, FloorAxis::GENERAL};
        return plan;
    }
    const AxisSplit x = split_lanes(lanes, false, tex.width);
    const AxisSplit y = split_lanes(lanes, true, tex.height);
    // In blocks: a block takes GENERAL if any of its columns does.
    const int xb = x.begin / FLOOR_BLOCK, xe = (x.end + FLOOR_BLOCK - 1) / FLOOR_BLOCK;
    const int yb = y.begin / FLOOR_BLOCK, ye = (y.end + FLOOR_BLOCK - 1) / FLOOR_BLOCK;
    int cuts[6] = {0, xb, xe, yb, ye, blocks};
    std::sort(cuts, cuts + 6);
    for (int i = 0; i + 1 < 6; ++i) {
        const int begin = cuts[i], end = std::min(cuts[i + 1], blocks);
        if (begin >= end) continue;
        const FloorAxis ax = begin < xb ? x.before : begin < xe ? FloorAxis::GENERAL : x.after;
        const FloorAxis ay = begin < yb ? y.before : begin < ye ? FloorAxis::GENERAL : y.after;
        plan.stretches[plan.count++] = FloorStretch{begin, end, ax, ay};
    }
    return plan;
}

FloorCover floor_cover(const WallFrame& walls) {
    FloorCover c;
    c.blocks = walls.view.width / FLOOR_BLOCK;
    for (int b = 0; b < c.blocks; ++b) {
        const int32_t* hidden = walls.floor_hidden + b * FLOOR_BLOCK;
        c.hidden[b] = *std::min_element(hidden, hidden + FLOOR_BLOCK);
    }
    return c;
}

}  // namespace rc
