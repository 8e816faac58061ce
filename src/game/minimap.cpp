#include "game/minimap.hpp"

#include <raylib.h>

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
    const Point left = truncated(middle_d + player.camera_plane * 50.0);
    DrawLine(middle.x, middle.y, left.x, left.y, CAMERA_PLANE_LINE);
}

}  // namespace rc
