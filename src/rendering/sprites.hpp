// The sprite pass: billboards far to near behind the depth buffer.
#pragma once

#include <cstdint>

#include "model/frame.hpp"
#include "model/records.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// Billboards far to near (see SpriteOrder), hidden behind nearer walls;
// sorts the list in place.
void render_sprites(Renderer& renderer, const Player& player, SpriteList& sprites, Colour* pixels,
                    const double* z_buffer);

// Where a sprite lands on the screen, before any column is tested against
// the depth buffer. Rows draw_start_y <= y < draw_end_y, columns
// draw_start_x <= x < draw_end_x; `left` is the unclamped left edge that the
// texture columns count from.
struct SpriteScreen {
    bool visible;  // finite transform, not on the camera plane
    Vec2 transform;
    int32_t z_move;
    int32_t screen_x;
    int64_t height;
    int64_t width;
    int64_t left;
    int64_t draw_start_y, draw_end_y;
    int64_t draw_start_x, draw_end_x;
};

// The player's view as every sprite of a frame shares it: the facing and
// the inverse determinant of the camera, worked out once.
struct SpriteCamera {
    explicit SpriteCamera(const Player& player, ViewSize view = DEFAULT_VIEW);
    SpriteScreen screen(const Sprite& sprite) const;
    double depth(const Sprite& sprite) const;  // screen(sprite).transform.y

    Vec2 pos;
    Vec2 dir;
    Vec2 plane;
    double inverse_determinant;
    ViewSize view;
};
SpriteScreen sprite_screen(const Player& player, const Sprite& sprite);

}  // namespace rc
