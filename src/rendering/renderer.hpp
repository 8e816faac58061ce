// Everything the 3D view keeps from frame to frame: the prepared forms of
// the textures, the wall pass's scratch, the sprite order's scratch and the
// choice of kernels. Made at
// start-up from the loaded assets; a frame only reads it and writes its scratch.
#pragma once

#include <cstdint>

#include "model/assets.hpp"
#include "rendering/kernels.hpp"
#include "rendering/sprite_order.hpp"
#include "rendering/texture.hpp"
#include "rendering/wall_frame.hpp"

namespace rc {

struct Renderer {
    // The assets' images must outlive the renderer and keep their pixels.
    Renderer(const Assets& assets, bool avx2);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The prepared image Assets.get hands out for a table and an index.
    const PreparedTexture& world_texture(int64_t index) const {
        return index == 0 && has_world ? world_first : missing;
    }
    const PreparedTexture& sprite_texture(int64_t index) const {
        return index == 0 && has_sprite ? sprite_first : missing;
    }

    const Kernels& kernels;
    PreparedTexture missing;
    PreparedTexture world_first;
    PreparedTexture sprite_first;
    bool has_world;
    bool has_sprite;
    WallFrame walls;
    SpriteOrder sprite_order;
};

}  // namespace rc
