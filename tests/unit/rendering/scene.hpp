// Building blocks of the renderer tests: textures owned by the test, and a
// scene with the buffers of one frame that runs the game's own passes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "level/level.hpp"
#include "model/assets.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/lines.hpp"
#include "model/records.hpp"
#include "model/state.hpp"
#include "rendering/floors.hpp"
#include "rendering/sprites.hpp"
#include "rendering/view.hpp"
#include "rendering/walls.hpp"

namespace rtest {

using namespace rc;

// An image whose pixels live in the test; data stays put while it lives.
struct OwnedImage {
    std::vector<Colour> texels;
    Image image{};

    OwnedImage(int w, int h, const std::function<Colour(int, int)>& at) : texels(size_t(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) texels[size_t(y) * w + x] = at(x, y);
        image.data = texels.data();
        image.width = w;
        image.height = h;
        image.mipmaps = 1;
        image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    }
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    Colour at(int x, int y) const { return texels[size_t(y) * image.width + x]; }
};

// The project's fallback image as the game loads it.
inline const OwnedImage& missing_png() {
    static std::unique_ptr<OwnedImage> img = [] {
        Image loaded = LoadImage("assets/missing.png");
        auto* px = static_cast<const Colour*>(loaded.data);
        int w = loaded.width;
        auto out = std::make_unique<OwnedImage>(loaded.width, loaded.height,
                                                [&](int x, int y) { return px[y * w + x]; });
        UnloadImage(loaded);
        return out;
    }();
    return *img;
}

inline constexpr Colour FILL{10, 20, 30, 40};

// Which kernels a new scene's renderers run: the widest the processor has
// unless a test of another set says otherwise.
inline KernelSet kernel_set = KernelSet::AVX512;

struct Scene {
    Map map{};
    Assets assets{};
    Player player{};
    std::vector<Entity> entities;
    SpriteList sprites;
    ViewSize view = DEFAULT_VIEW;  // see resize
    std::vector<Colour> pixels = std::vector<Colour>(SCREEN_PIXELS, FILL);
    std::vector<double> z_buffer = std::vector<double>(SCREEN_WIDTH, std::numeric_limits<double>::max());
    KernelSet kernels = kernel_set;
    LevelLook look{};  // a level's floor tile and fog distance

    Scene() {
        assets.missing = missing_png().image;
        player.pos = {3.0, 6.0};
        player.body = new_body(0.2, 0.2);
        player.camera_plane = {0.0, 0.66};
        player.dir = 3.14159265358979323846f;
    }

    // Faces along +x with the level's camera plane, so column 400 looks exactly along +x.
    void face_east(Vec2 pos) {
        player.pos = pos;
        player.dir = 0.0f;
        player.camera_plane = {0.0, 0.66};
    }
    void set(int x, int y, MapCell v) { map[cell_index(x, y, MAP_SIZE)] = v; }
    Colour& px(int x, int y) { return pixels[size_t(y) * size_t(view.width) + size_t(x)]; }
    // Renders at another size from now on, from a frame of FILL.
    void resize(ViewSize v) {
        view = v;
        pixels.assign(size_t(v.pixels()), FILL);
        z_buffer.assign(size_t(v.width), std::numeric_limits<double>::max());
    }

    Sprite& add_sprite(Vec2 pos, uint64_t texture, Vec2 uv, double z = 0.0) {
        entities.push_back(Entity{new_sprite(texture, z, uv), pos, EntityType::INDESTRUCTIBLE_DECORATION,
                                  new_body(1.0, 1.0), false});
        return entities.back().sprite;
    }
    void rebuild_sprite_list() { rc::rebuild_sprite_list(entities, sprites); }

    // A renderer of the textures as they are now: tests change them between passes.
    std::unique_ptr<Renderer> renderer() const {
        auto r = std::make_unique<Renderer>(assets, kernels, look);
        r->view = view;
        return r;
    }

    void walls() { raycast_walls(*renderer(), player, map, pixels.data(), z_buffer.data()); }
    void floors() { raycast_floors(*renderer(), player, pixels.data()); }
    void sprites_only() {
        rebuild_sprite_list();
        render_sprites(*renderer(), player, sprites, pixels.data(), z_buffer.data());
    }
    // The 3D view as the game renders it.
    void render(bool with_floors = true) {
        rebuild_sprite_list();
        render_view(*renderer(), player, map, sprites, with_floors, pixels.data(), z_buffer.data());
    }
};

}  // namespace rtest
