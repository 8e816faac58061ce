// Everything the 3D view keeps from frame to frame: the prepared forms of
// the textures, the wall pass's scratch, the sprite order's scratch and the
// choice of kernels. Made at
// start-up from the loaded assets; a frame only reads it and writes its scratch.
#pragma once

#include <cstdint>
#include <vector>

#include "model/assets.hpp"
#include "rendering/fog.hpp"
#include "rendering/kernels.hpp"
#include "rendering/sprite_order.hpp"
#include "rendering/texture.hpp"
#include "rendering/wall_frame.hpp"

namespace rc {

// How a level draws beyond its images: its floor tile and its fog distance.
struct LevelLook {
    int64_t floor_index = -1;  // world-table index of the floor and ceiling; -1: the fallback image
    double fog_distance = FOG_DISTANCE;
};

// The prepared form of a table of images. Entries whose images share their
// pixels (a level's tiles that name one whole file) share one prepared form.
struct PreparedTable {
    std::vector<PreparedTexture> textures;
    std::vector<uint32_t> slots;  // entry i is textures[slots[i]]

    size_t size() const { return slots.size(); }
    const PreparedTexture& operator[](size_t i) const { return textures[slots[i]]; }
};

struct Renderer {
    // The assets' images must outlive the renderer and keep their pixels.
    Renderer(const Assets& assets, KernelSet set, const LevelLook& look = {});
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The prepared image Assets.get hands out for a table and an index.
    const PreparedTexture& world_texture(int64_t index) const { return from(world, index); }
    const PreparedTexture& sprite_texture(int64_t index) const { return from(*sprite, index); }
    // A wall of value v is textured when v - 1 names an entry of the table's
    // size (always for v = 1, even with no table); above that, flat.
    bool textured_wall(int32_t v) const { return v == 1 || v - 1 < table_size; }
    const PreparedTexture& floor() const { return floor_index < 0 ? missing : world_texture(floor_index); }

    const Kernels& kernels;
    ViewSize view;  // the frame's size; view_size_ok holds for it
    PreparedTexture missing;
    PreparedTable world;  // the prepared table; empty for an absent one
    PreparedTable sprite_own;
    const PreparedTable* sprite;  // world when both tables are one
    int64_t table_size;
    int64_t floor_index;
    double fog_distance;
    WallFrame walls;
    SpriteOrder sprite_order;

private:
    const PreparedTexture& from(const PreparedTable& table, int64_t index) const {
        if (index < 0 || index >= static_cast<int64_t>(table.size())) return missing;
        const PreparedTexture& t = table[static_cast<size_t>(index)];
        return t.usable ? t : missing;
    }
};

}  // namespace rc
