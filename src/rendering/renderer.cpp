/*
 * Builds what the renderer keeps for all frames: images become prepared textures in index order,
 * and sprites share the world table unless the assets bring a separate one.
 */
#include "rendering/renderer.hpp"

namespace rc {

namespace {

// The entries Assets.get hands out: as many as the table's size, or none.
std::vector<PreparedTexture> prepare_table(const Image* table, int64_t size) {
    std::vector<PreparedTexture> out;
    if (table == nullptr) return out;
    out.reserve(static_cast<size_t>(size));
    for (int64_t i = 0; i < size; ++i) out.push_back(prepare_texture(table[i]));
    return out;
}

}  // namespace

Renderer::Renderer(const Assets& assets, KernelSet set, const LevelLook& look)
    : kernels(choose_kernels(set)),
      missing(prepare_texture(assets.missing)),
      world(prepare_table(assets.world_textures, assets.table_size)),
      sprite(&world),
      table_size(assets.table_size),
      floor_index(look.floor_index),
      fog_distance(look.fog_distance),
      walls{} {
    // Equal pointers mean one shared table, prepared once. Either way sprite points into this
    // object, so a copied renderer would still refer to the old one's tables.
    if (assets.sprite_textures != assets.world_textures) {
        sprite_own = prepare_table(assets.sprite_textures, assets.table_size);
        sprite = &sprite_own;
    }
}

}  // namespace rc
