#include "rendering/floors.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/convert.hpp"
#include "rendering/fog.hpp"

namespace rc {

namespace {

constexpr float POS_Z = HORIZON;  // eye height in rows: the horizon row
constexpr int WHITE_ROWS = 3;    // rows this close to the horizon are white
constexpr Colour HAZE_WHITE{255, 255, 255, 255};

// Below this magnitude floor(x) fits an int32 with room to spare, so the
// cell and texel arithmetic needs none of the saturation of the general path.
constexpr double SAFE_COORD = 536870912.0;  // 2^29

bool row_is_safe(const FloorRow& r) {
    auto ok = [](double start, double step) {
        double reach = std::fabs(start) + SCREEN_WIDTH * std::fabs(step);
        return reach < SAFE_COORD;  // false for NaN and infinities too
    };
    return ok(r.pos.x, r.step.x) && ok(r.pos.y, r.step.y);
}

void fill_pair(Colour* pixels, int y, Colour c) {
    Colour* f = floor_row(pixels, y);
    Colour* m = ceiling_row(pixels, y);
    for (int x = 0; x < SCREEN_WIDTH; ++x) f[x] = c;
    for (int x = 0; x < SCREEN_WIDTH; ++x) m[x] = c;
}

// Any row, any texture: every conversion saturates as the algorithm states.
void row_general(const FloorRow& r, const PreparedTexture& tex, const Colour* fogged,
                 Colour* pixels) {
    FogTable table;
    if (!tex.paletted) table.build(r.t);
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    Colour* f = floor_row(pixels, r.y);
    Colour* m = ceiling_row(pixels, r.y);
    Vec2 pos = r.pos;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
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

// A safe row of a paletted texture, portable code.
void row_safe(const FloorRow& r, const PreparedTexture& tex, const Colour* fogged,
              Colour* pixels) {
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const uint8_t* index = tex.index.data();
    Colour* f = floor_row(pixels, r.y);
    Colour* m = ceiling_row(pixels, r.y);
    double px = r.pos.x, py = r.pos.y;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int32_t tx = static_cast<int32_t>((px - floor_i32(px)) * w) & wm;
        int32_t ty = static_cast<int32_t>((py - floor_i32(py)) * h) & hm;
        Colour col = fogged[index[ty * tex.width + tx]];
        f[x] = col;
        m[x] = col;
        px += r.step.x;
        py += r.step.y;
    }
}

}  // namespace

// The four chains are independent, so their additions overlap instead of
// waiting on each other.
void floor_rows_portable(const FloorRow* const* rows, const PreparedTexture& tex, const LaneFog& fogged,
                         Colour* pixels) {
    const double w = tex.width, h = tex.height;
    const int32_t wm = tex.width - 1, hm = tex.height - 1;
    const uint8_t* index = tex.index.data();
    double px[4], py[4], sx[4], sy[4];
    Colour* f[4];
    for (int l = 0; l < 4; ++l) {
        px[l] = rows[l]->pos.x;
        py[l] = rows[l]->pos.y;
        sx[l] = rows[l]->step.x;
        sy[l] = rows[l]->step.y;
        f[l] = floor_row(pixels, rows[l]->y);
    }
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        for (int l = 0; l < 4; ++l) {
            int32_t tx = static_cast<int32_t>((px[l] - floor_i32(px[l])) * w) & wm;
            int32_t ty = static_cast<int32_t>((py[l] - floor_i32(py[l])) * h) & hm;
            f[l][x] = fogged[l][index[ty * tex.width + tx]];
            px[l] += sx[l];
            py[l] += sy[l];
        }
    }
    for (int l = 0; l < 4; ++l)
        std::memcpy(ceiling_row(pixels, rows[l]->y), f[l], SCREEN_WIDTH * sizeof(Colour));
}

void raycast_floors(const Renderer& renderer, const Player& player, Colour* pixels) {
    const Vec2 player_dir = angle_to_cart(player.dir);
    const Vec2 fov_left = player_dir - player.camera_plane;
    const Vec2 fov_right = player_dir + player.camera_plane;
    const Vec2 span = fov_right - fov_left;

    for (int p = 0; p < WHITE_ROWS; ++p) fill_pair(pixels, HORIZON + p, HAZE_WHITE);

    const PreparedTexture& tex = renderer.missing;
    if (!tex.usable) return;  // nothing to fetch from: the rest keeps what it held

    alignas(32) LaneFog lane_fog;
    FloorRow lane_rows[4];
    const FloorRow* lanes[4] = {&lane_rows[0], &lane_rows[1], &lane_rows[2], &lane_rows[3]};
    int filled = 0;
    Colour fogged[256];

    for (int p = WHITE_ROWS; p < SCREEN_HEIGHT - HORIZON; ++p) {
        FloorRow r;
        r.y = HORIZON + p;
        const double row_distance = static_cast<double>(POS_Z / static_cast<float>(p));
        r.step = {span.x * row_distance / SCREEN_WIDTH, span.y * row_distance / SCREEN_WIDTH};
        r.pos = fov_left * row_distance + player.pos;
        // Once per row, from the row's left end.
        r.t = fog_factor(distance(player.pos, r.pos));

        if (tex.paletted) {
            fog_colours(tex.palette, tex.colours, r.t, fogged);
            bool uniform = true;
            for (int i = 1; i < tex.colours; ++i) uniform = uniform && fogged[i] == fogged[0];
            if (uniform) {  // every texel fogs to one colour: no need to walk the row
                fill_pair(pixels, r.y, fogged[0]);
                continue;
            }
        }
        if (!tex.paletted || !row_is_safe(r)) {
            row_general(r, tex, fogged, pixels);
            continue;
        }
        // Safe rows of a paletted texture go four at a time.
        lane_rows[filled] = r;
        for (int i = 0; i < tex.colours; ++i) lane_fog[filled][i] = fogged[i];
        if (++filled == 4) {
            renderer.kernels.floor_rows(lanes, tex, lane_fog, pixels);
            filled = 0;
        }
    }
    for (int l = 0; l < filled; ++l) row_safe(lane_rows[l], tex, lane_fog[l], pixels);
}

}  // namespace rc
