/*
 * Prepares the textures once, at construction, so that drawing a frame looks them up by slot, and
 * images sharing pixels are prepared a single time per table.
 */
#include "rendering/renderer.hpp"

#include <map>

namespace rc {

namespace {

// The entries Assets.get hands out: as many as the table's size, or none.
PreparedTable prepare_table(const Image* table, int64_t size) {
    PreparedTable out;
    // With no slots, each lookup in this table falls back to the missing image.
    if (table == nullptr) return out;
    std::map<const void*, uint32_t> slot_of;  // by the pixels an image holds
    out.slots.reserve(static_cast<size_t>(size));
    for (int64_t i = 0; i < size; ++i) {
        // The size is read before the push below, so it is the new form's index: pixels A, B, A
        // give slots 0, 1, 0 and two textures.
        const auto [it, added] = slot_of.try_emplace(table[i].data,
                                                     static_cast<uint32_t>(out.textures.size()));
        if (added) out.textures.push_back(prepare_texture(table[i]));
        out.slots.push_back(it->second);
    }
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
    // One shared table is not prepared twice: sprite stays on world.
    if (assets.sprite_textures != assets.world_textures) {
        sprite_own = prepare_table(assets.sprite_textures, assets.table_size);
        sprite = &sprite_own;
    }
}

}  // namespace rc
