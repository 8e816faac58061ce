#include "rendering/renderer.hpp"

namespace rc {

Renderer::Renderer(const Assets& assets, bool avx2)
    : kernels(choose_kernels(avx2)),
      missing(prepare_texture(assets.missing)),
      has_world(assets.world_textures != nullptr),
      has_sprite(assets.sprite_textures != nullptr),
      walls{} {
    if (has_world) world_first = prepare_texture(assets.world_textures[0]);
    if (has_sprite) sprite_first = prepare_texture(assets.sprite_textures[0]);
}

}  // namespace rc
