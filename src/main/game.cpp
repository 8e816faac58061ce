/*
 * Runs the game from opening the window to closing it. run_game sets up one Game, then calls
 * run_frame until the window is asked to close, with the optional hooks around each call. A frame
 * draws first and simulates after, so what it simulates shows in the next one. The view is
 * rendered into a pixel buffer in main memory and reaches the window through a texture, unless the
 * minimap is drawn in its place.
 */
#include "game.hpp"

#include <memory>

#include "controls.hpp"
#include "level.hpp"
#include "minimap.hpp"
#include "missing_image.hpp"
#include "simulation/collision.hpp"
#include "simulation/entities.hpp"
#include "simulation/occupancy.hpp"
#include "../rendering/view.hpp"

namespace rc {

namespace {

constexpr const char* WINDOW_TITLE = "Hello, raycaster!";
constexpr Color BACKGROUND_COLOR{24, 24, 24, 255};
// Widened from float, so the factor is about 0.89999998 and not the double nearest 0.9.
constexpr double FOLLOWER_DAMPING = static_cast<double>(0.9f);

void present(Game& g) {
    UpdateTexture(g.tex, g.pixels.data());
    if (!draw_minimap) {
        // Zero borders make this a plain stretch from 800 x 450 to 1600 x 900, so each pixel
        // covers 2 x 2.
        NPatchInfo patch{Rectangle{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, 0, 0, 0, 0, 0};
        Rectangle dest{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
        DrawTextureNPatch(g.tex, patch, dest, Vector2{0, 0}, 0.0f, Color{255, 255, 255, 255});
    } else {
        draw_minimap_view(g.world, g.player);
    }
}

void move_followers(Game& g) {
    for (Entity& e : g.entities) {
        if (e.type != EntityType::FOLLOWER) continue;
        e.pos = process_body_collisions(g.world.map.data(), g.entities, e.pos, e.body, &e);
        e.body.vel = e.body.vel * FOLLOWER_DAMPING;
    }
}

}  // namespace

void run_frame(Game& g) {
    time += 1;
    rebuild_sprite_list(g.entities, g.sprites_to_render);

    BeginDrawing();
    ClearBackground(BACKGROUND_COLOR);
    render_view(g.player, g.world.map.data(), g.sprites_to_render, g.assets, draw_floor_and_ceiling,
                g.pixels.data(), g.z_buffer.data());
    present(g);
    EndDrawing();

    update_player(g.world, g.entities, g.player);
    update_entities(g.entities, g.player);
    move_followers(g);
    update_world_occupied_cells(g.world, g.entities, g.player);
}

int run_game(GameHooks* hooks) {
    time = 0;
    draw_minimap = false;
    draw_floor_and_ceiling = true;

    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_TITLE);
    SetTargetFPS(60);

    // The game's objects are large (the frame buffer alone is 1.4 MB), so they
    // live on the heap, owned here for the whole run.
    auto game = std::make_unique<Game>();
    Game& g = *game;
    g.world.map.fill(0);

    g.assets = Assets{};
    if (!load_missing_image(g.assets.missing)) {
        CloseWindow();
        return 1;
    }
    g.assets.weapon_textures = g.assets.load_images(nullptr, 0);
    g.assets.world_textures = g.assets.load_images(nullptr, 0);
    g.assets.sprite_textures = g.assets.load_images(nullptr, 0);

    g.render_img = GenImageColor(SCREEN_WIDTH, SCREEN_HEIGHT, Color{255, 255, 255, 255});
    // The texture takes its size and RGBA format from this image; both must match g.pixels, which
    // UpdateTexture copies in whole.
    g.tex = LoadTextureFromImage(g.render_img);

    g.z_buffer.assign(SCREEN_WIDTH, 0.0);
    g.pixels.assign(SCREEN_PIXELS, Colour{0, 0, 0, 0});

    g.assets.assert_loaded();
    build_level(g.world, g.player, g.entities, g.sprites_to_render);

    while (!WindowShouldClose()) {
        if (hooks) hooks->before_frame(g);
        run_frame(g);
        if (hooks) hooks->after_frame(g);
    }

    g.assets.free();
    // Swapping with an empty vector frees the storage now; clear would keep it until the Game is
    // destroyed.
    std::vector<Colour>().swap(g.pixels);
    std::vector<double>().swap(g.z_buffer);
    UnloadImage(g.render_img);
    // Unloading a texture needs the window's graphics context, so it comes before CloseWindow; the
    // fallback image is plain memory and can follow.
    UnloadTexture(g.tex);
    CloseWindow();
    UnloadImage(g.assets.missing);
    return 0;
}

}  // namespace rc
