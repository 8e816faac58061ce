#include "game/minimap.hpp"

#include <raylib.h>

#include <algorithm>
#include <cmath>

#include "math/convert.hpp"
#include "model/frame.hpp"

namespace rc {

namespace {

constexpr Color SOLID_CELL{200, 200, 200, 100};
constexpr Color MARKER{255, 255, 0, 255};
constexpr Color FACING_LINE{0, 255, 0, 255};
constexpr Color CAMERA_PLANE_LINE{255, 255, 0, 255};

struct Point {
    int x, y;
};

Point truncated(Vec2 v) { return Point{to_i32(v.x), to_i32(v.y)}; }

// The cells shown: x0 <= x < x1, y0 <= y < y1.
struct CellRange {
    int64_t x0, y0, x1, y1;
    bool holds(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// A door's cell and the cells a moving wall covers are drawn as what stands
// in them, not as wall cells.
bool drawn_apart(const World& world, int64_t x, int64_t y) {
    return world.mech.door_at(x, y, world.width) >= 0 || moving_wall_on(world.mech, x, y) != nullptr;
}

// A rectangle in cells, at the fit's scale.
void draw_cells(const MinimapFit& f, double x, double y, double w, double h, Color c) {
    const double s = f.scale;
    const int left = to_i32(f.origin_x + x * s), top = to_i32(f.origin_y + y * s);
    DrawRectangle(left, top, std::max(1, to_i32(f.origin_x + (x + w) * s) - left),
                  std::max(1, to_i32(f.origin_y + (y + h) * s) - top), c);
}

// Each door as a bar along its face, a quarter of a cell thick, over the part
// of the face still in its cell; each moving wall where it stands.
void draw_mechanisms(const World& world, const MinimapFit& f, const CellRange& shown) {
    constexpr double THICK = 0.25;
    for (const Door& d : world.mech.doors) {
        if (!shown.holds(d.x, d.y) || d.wholly_open()) continue;
        const double shift = d.slide * d.open;
        const double from = std::max(0.0, shift), to = std::min(1.0, 1.0 + shift);
        if (to <= from) continue;
        if (d.axis == DoorAxis::X)
            draw_cells(f, d.x + 0.5 - THICK / 2, d.y + from, THICK, to - from, MINIMAP_DOOR);
        else
            draw_cells(f, d.x + from, d.y + 0.5 - THICK / 2, to - from, THICK, MINIMAP_DOOR);
    }
    for (const SecretWall& s : world.mech.secrets) {
        if (!s.moving()) continue;
        const Vec2 c = s.corner();
        draw_cells(f, c.x, c.y, 1.0, 1.0, SOLID_CELL);
    }
}

}  // namespace

void draw_minimap_view(const World& world, const Player& player) {
    for (int y = 0; y < world.height; ++y)
        for (int x = 0; x < world.width; ++x)
            if (world.at(x, y) > 0)
                DrawRectangle(x * PIXELS_PER_CELL, y * PIXELS_PER_CELL, PIXELS_PER_CELL, PIXELS_PER_CELL,
                              SOLID_CELL);

    const Vec2 pos = player.pos * static_cast<double>(PIXELS_PER_CELL);
    const Vec2 f = angle_to_cart(player.dir);

    // The marker's corner, not its centre, sits on the player.
    DrawRectangle(to_i32(pos.x - 0.1), to_i32(pos.y - 0.1), 10, 10, MARKER);

    const Point from = truncated(pos);
    const Point next = truncated(pos + f * 100.0);
    DrawLine(from.x, from.y, next.x, next.y, FACING_LINE);

    const Point middle = truncated(pos + f * 50.0);
    const Vec2 middle_d{static_cast<double>(middle.x), static_cast<double>(middle.y)};
    // Starts from the already converted middle, so both ends share its rounding. Only the side the
    // plane vector points to is drawn: a plane of length 0.66 gives about 33 pixels.
    const Point left = truncated(middle_d + player.camera_plane * 50.0);
    DrawLine(middle.x, middle.y, left.x, left.y, CAMERA_PLANE_LINE);
}

MinimapFit minimap_fit(const World& world, const Player& player) {
    // The level must have at least one cell each way, or this divides by zero. A 100 x 50 level
    // gives min(16, 18) = 16.
    const int32_t fit = std::min(WINDOW_WIDTH / world.width, WINDOW_HEIGHT / world.height);
    MinimapFit f{std::max(fit, MIN_READABLE), 0, 0};
    // Each axis: centred where the level fits, else following the player and
    // stopping at the level's edges.
    auto place = [&](int32_t cells, double at, int32_t window) -> int64_t {
        const int64_t extent = int64_t{cells} * f.scale;
        if (extent <= window) return (window - extent) / 2;
        // A NaN would pass through clamp into the integer cast, so a position that is not finite
        // counts as 0. With 400 cells at scale 8 the extent is 3200: a player at 200 gives an
        // origin of -800, one at 50 gives 400, clamped to 0.
        const double follow = window / 2.0 - (std::isfinite(at) ? at : 0.0) * f.scale;
        return static_cast<int64_t>(std::clamp(follow, static_cast<double>(window - extent), 0.0));
    };
    f.origin_x = place(world.width, player.pos.x, WINDOW_WIDTH);
    f.origin_y = place(world.height, player.pos.y, WINDOW_HEIGHT);
    return f;
}

void draw_level_minimap(const World& world, const Player& player) {
    const MinimapFit f = minimap_fit(world, player);
    // Only the cells the window shows.
    const int64_t x0 = std::max<int64_t>(0, -f.origin_x / f.scale);
    const int64_t y0 = std::max<int64_t>(0, -f.origin_y / f.scale);
    const int64_t x1 = std::min<int64_t>(world.width, (WINDOW_WIDTH - f.origin_x) / f.scale + 1);
    const int64_t y1 = std::min<int64_t>(world.height, (WINDOW_HEIGHT - f.origin_y) / f.scale + 1);
    const bool mechanisms = world.mech.active();
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x)
            if (world.at(x, y) > 0 && !(mechanisms && drawn_apart(world, x, y)))
                DrawRectangle(static_cast<int>(f.origin_x + x * f.scale),
                              static_cast<int>(f.origin_y + y * f.scale), f.scale, f.scale, SOLID_CELL);
    if (mechanisms) draw_mechanisms(world, f, CellRange{x0, y0, x1, y1});

    // The built-in level's marker and lines, in cells: a marker a fifth of a
    // cell, the facing line two cells long, the camera plane one cell ahead.
    const double s = f.scale;
    const Vec2 origin{static_cast<double>(f.origin_x), static_cast<double>(f.origin_y)};
    const Vec2 pos = origin + player.pos * s;
    const Vec2 facing = angle_to_cart(player.dir);
    const int marker = std::max(3, f.scale / 5);
    DrawRectangle(to_i32(pos.x - 0.1), to_i32(pos.y - 0.1), marker, marker, MARKER);
    const Point from = truncated(pos);
    const Point next = truncated(pos + facing * (2.0 * s));
    DrawLine(from.x, from.y, next.x, next.y, FACING_LINE);
    const Point middle = truncated(pos + facing * s);
    const Vec2 middle_d{static_cast<double>(middle.x), static_cast<double>(middle.y)};
    const Point left = truncated(middle_d + player.camera_plane * s);
    DrawLine(middle.x, middle.y, left.x, left.y, CAMERA_PLANE_LINE);
}

}  // namespace rc
