#include "game/game.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/display.hpp"
#include "game/fight_hud.hpp"
#include "game/minimap.hpp"
#include "game/missing_image.hpp"
#include "level/level.hpp"
#include "math/trig.hpp"
#include "model/state.hpp"
#include "os/stop_signals.hpp"
#include "rendering/view.hpp"
#include "simulation/collision.hpp"
#include "simulation/controls.hpp"
#include "simulation/entities.hpp"
#include "simulation/fight.hpp"
#include "simulation/input.hpp"
#include "simulation/mechanisms.hpp"
#include "simulation/occupancy.hpp"

namespace rc {

namespace {

constexpr const char* WINDOW_TITLE = "Hello, raycaster!";
constexpr Color BACKGROUND_COLOR{BACKGROUND.r, BACKGROUND.g, BACKGROUND.b, BACKGROUND.a};
constexpr Color WHITE_TINT{255, 255, 255, 255};

// In the real window an opaque 3D view covers the window whole: it needs no
// clear beneath it, and the screen may copy it in rather than draw a quad.
bool window_takes_view(const Game& g) { return g.screen && g.opaque_frame && !draw_minimap; }

// A map file's level, or the whole built-in map when asked for, is fitted
// into the window.
bool fitted_minimap(const Game& g) { return g.level != nullptr || g.minimap_fit; }

// A null image counts as opaque. One in another format than 8-bit RGBA counts as not opaque,
// because the scan reads the pixels as Color.
bool opaque(const Image* img) {
    if (img == nullptr) return true;
    if (img->data == nullptr || img->format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) return false;
    const auto* px = static_cast<const Color*>(img->data);
    const size_t n = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    return std::all_of(px, px + n, [](Color c) { return c.a == 255; });
}

void present(Game& g) {
    UpdateTexture(g.tex, g.pixels.data());
    if (window_takes_view(g) && g.screen->present_frame(g.tex)) return;
    if (!draw_minimap) {
        const ViewSize view = g.renderer->view;
        NPatchInfo patch{
            Rectangle{0, 0, static_cast<float>(view.width), static_cast<float>(view.height)}, 0, 0, 0, 0, 0};
        Rectangle dest{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
        DrawTextureNPatch(g.tex, patch, dest, Vector2{0, 0}, 0.0f, WHITE_TINT);
    } else if (fitted_minimap(g)) {
        draw_level_minimap(g.world, g.player);
    } else {
        draw_minimap_view(g.world, g.player);
    }
}

// A level's one table of tile images serves the walls and the sprites.
void use_level_images(LoadedLevel& level, Assets& assets, LevelLook& look) {
    // A level without images leaves the tables as the caller set them.
    if (!level.images.empty()) {
        assets.world_textures = level.images.data();
        assets.sprite_textures = assets.world_textures;
    }
    // At least 1, so index 0 is still looked up when the level has no images.
    assets.table_size = std::max<int64_t>(1, static_cast<int64_t>(level.images.size()));
    // The level counts its floor image from 1 and the table from 0: floor 3 is index 2, and floor
    // 0 becomes -1.
    look.floor_index = level.data.floor - 1;
    look.fog_distance = level.data.fog;
}

// The answer decides whether the window may go without a clear, so it has to be worked out again
// whenever the images change.
bool every_texel_opaque(const Assets& a) {
    bool all = opaque(&a.missing);
    for (int64_t i = 0; i < a.table_size; ++i)
        all = all && opaque(a.get(a.world_textures, i)) && opaque(a.get(a.sprite_textures, i));
    return all;
}

// Room for every sprite and every cell, so that no frame has to grow a list
// unless a script adds entities.
void reserve_lists(Game& g) {
    g.sprites_to_render.reserve(g.entities.size());
    g.renderer->sprite_order.reserve(g.entities.size());
    reserve_occupancy(g.world, g.entities.size());
}

// The presentation image and texture of the view's size.
void release_view(Game& g) {
    if (!g.have_view) return;
    UnloadImage(g.render_img);
    UnloadTexture(g.tex);
    g.have_view = false;
}

void make_view(Game& g, ViewSize view) {
    release_view(g);
    g.render_img = GenImageColor(view.width, view.height, WHITE_TINT);
    g.tex = LoadTextureFromImage(g.render_img);
    g.have_view = true;
    g.z_buffer.assign(static_cast<size_t>(view.width), 0.0);
    g.pixels.assign(static_cast<size_t>(view.pixels()), Colour{0, 0, 0, 0});
    g.renderer->view = view;
}

// Seconds a death shows before fire or use may start the level again.
constexpr double DEATH_SECONDS = 1.0;

// The player lies dead, the world standing still, until fire or use starts
// the level again as it was entered.
void wait_after_death(Game& g) {
    Fight& f = g.world.fight;
    f.dead_for += static_cast<double>(frame_time());
    if (f.dead_for < DEATH_SECONDS || !g.level) return;
    if (key_pressed(KEY_SPACE) || key_pressed(KEY_E)) enter_level(g, *g.level);
}

}  // namespace

bool set_view_size(Game& g, ViewSize view) {
    if (!view_size_ok(view)) return false;
    if (view != g.renderer->view) make_view(g, view);
    return true;
}

void render_frame(Game& g) {
    time += 1;
    rebuild_sprite_list(g.entities, g.sprites_to_render);
    ViewSize view;
    if (g.screen && g.screen->view_size(view)) set_view_size(g, view);

    BeginDrawing();
    if (g.screen) g.screen->begin_picture();
    if (!(window_takes_view(g) && g.screen->picture_covers_window())) ClearBackground(BACKGROUND_COLOR);
    render_view(*g.renderer, g.player, g.world.grid(), g.sprites_to_render, draw_floor_and_ceiling,
                g.pixels.data(), g.z_buffer.data());
    present(g);
    const bool help = g.screen && g.screen->help_held();
    if (g.screen)
        g.screen->overlay(g.hud->shows(g.world.mech, help) || end_screen_up(g) || g.world.fight.present);
    g.hud->draw(g.player, g.world.mech, draw_minimap, help);
    if (g.world.fight.present) draw_fight_hud(g.world.fight);
    if (end_screen_up(g)) draw_end_screen(g);
    if (g.screen) g.screen->end_picture();
    EndDrawing();
    if (g.screen) g.screen->after_present();
}

void simulate_frame(Game& g) {
    g.events.clear();
    // Over a level's end the world stands still until fire or use.
    if (end_screen_up(g)) return wait_on_end_screen(g);
    if (g.world.fight.dead) return wait_after_death(g);
    // The obstacles the moves draw lie over their cells on the minimap: the
    // fit the frame's minimap was drawn with (where it follows the player,
    // the place before this frame's move).
    place_obstacles(fitted_minimap(g) ? minimap_fit(g.world, g.player) : CellPlacement{});
    update_player(g.world, g.entities, g.player, g.events);
    if (g.hud->options().fps_counter) g.hud->count_frame(frame_time());
    const bool mechanisms = has_mechanisms(g.world.mech);
    if (mechanisms) update_mechanisms(g.world, g.player, g.entities, g.events);
    update_entities(g.entities, g.player, g.events);
    if (mechanisms) count_taken_items(g.world.mech, g.events);
    if (g.world.fight.present) update_fight(g.world, g.player, g.entities, g.events);
    move_followers(g.world, g.entities);
    update_world_occupied_cells(g.world, g.entities, g.player);
}

void run_frame(Game& g) {
    if (g.episode.going_on) go_on(g);
    render_frame(g);
    simulate_frame(g);
    if (g.listener) g.listener->frame_ran(g);
}

std::unique_ptr<Game> start_game(const StartOptions& options) {
    time = 0;
    draw_minimap = false;
    draw_floor_and_ceiling = true;
    place_obstacles(CellPlacement{});

    if (options.window) {
        if (!open_window(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_TITLE)) return nullptr;
        SetTargetFPS(options.target_fps);
        if (options.screen) options.screen->window_opened();
    }

    // The game's objects are large (the frame buffer alone is 1.4 MB), so they
    // live on the heap for the whole run.
    auto game = std::make_unique<Game>();
    Game& g = *game;
    g.window = options.window;
    g.screen = options.window ? options.screen : nullptr;

    g.assets = Assets{};
    if (!load_missing_image(g.assets.missing, options.fallback_images)) {
        if (g.screen) g.screen->window_closing();
        if (options.window) CloseWindow();
        return nullptr;
    }
    g.assets.weapon_textures = g.assets.load_images(nullptr, 0);
    g.assets.world_textures = g.assets.load_images(nullptr, 0);
    g.assets.sprite_textures = g.assets.load_images(nullptr, 0);
    g.level = options.level;
    LevelLook look;
    if (g.level) use_level_images(*g.level, g.assets, look);

    g.assets.assert_loaded();
    g.opaque_frame = every_texel_opaque(g.assets);
    g.kernels = options.kernels;
    g.renderer = std::make_unique<Renderer>(g.assets, options.kernels, look);
    make_view(g, view_size_ok(options.view) ? options.view : DEFAULT_VIEW);
    if (g.level)
        build_level(g.level->data, g.world, g.player, g.entities, g.sprites_to_render);
    else
        build_level(g.world, g.player, g.entities, g.sprites_to_render);
    g.minimap_fit = options.minimap_fit;
    g.hud = std::make_unique<Hud>(options.hud, options.fallback_images);
    g.hud->load();
    set_line_listener(g.hud.get());

    if (g.level) g.episode.first = g.level->path;
    reserve_lists(g);
    g.listener = options.listener;
    if (g.listener) g.listener->level_loaded(g);
    return game;
}

namespace {

// The level's images, look, grid, player and entities in place of the
// running level's.
void put_level_in_place(Game& g, LoadedLevel& next) {
    g.level = &next;
    g.assets.world_textures = nullptr;
    g.assets.sprite_textures = nullptr;
    LevelLook look;
    use_level_images(next, g.assets, look);
    g.opaque_frame = every_texel_opaque(g.assets);
    const ViewSize view = g.renderer->view;
    g.renderer = std::make_unique<Renderer>(g.assets, g.kernels, look);
    g.renderer->view = view;
    build_level(next.data, g.world, g.player, g.entities, g.sprites_to_render);
}

}  // namespace

void reload_level(Game& g, LoadedLevel& next) {
    const Player was = g.player;
    const int32_t was_health = g.world.fight.health, was_ammo = g.world.fight.ammo;
    put_level_in_place(g, next);
    const Vec2 p = was.pos;
    const bool open = p.x >= 0.0 && p.y >= 0.0 && p.x < g.world.width && p.y < g.world.height &&
                      g.world.at(static_cast<int64_t>(p.x), static_cast<int64_t>(p.y)) <= 0;
    if (open) {
        g.player.pos = was.pos;
        g.player.dir = was.dir;
        g.player.camera_plane = was.camera_plane;
        g.player.gun = was.gun;
        // The player edits the level, not the fight: health and rounds go on.
        g.world.fight.health = was_health;
        g.world.fight.ammo = was_ammo;
    }
    reserve_lists(g);
    if (g.listener) g.listener->level_loaded(g);
}

void enter_level(Game& g, LoadedLevel& next) {
    put_level_in_place(g, next);
    reserve_lists(g);
    if (g.listener) g.listener->level_loaded(g);
}

void set_field_of_view(Player& player, double degrees) {
    const double len = length(player.camera_plane);
    if (len == 0.0) return;
    const double want = degrees == DEFAULT_FOV ? 0.66 : cr_tan(degrees * std::numbers::pi / 360.0);
    player.camera_plane = player.camera_plane * (want / len);
}

void stop_game(Game& g) {
    if (g.listener) g.listener->stopping();
    set_line_listener(nullptr);
    place_obstacles(CellPlacement{});
    g.hud->unload();
    g.renderer.reset();
    g.assets.free();
    FrameBuffer().swap(g.pixels);
    std::vector<double>().swap(g.z_buffer);
    release_view(g);
    if (g.screen) g.screen->window_closing();
    if (g.window) CloseWindow();
    UnloadImage(g.assets.missing);
}

// Returns 1 when the game could not start, otherwise 0. hooks may be null; the loop then runs
// until a signal or the window ends it.
int run_game(GameHooks* hooks, const StartOptions& options) {
    std::unique_ptr<Game> game = start_game(options);
    if (!game) return 1;
    // A stop asked for by a signal, even one that came while the game was
    // starting, ends the loop as the window's asking to close does.
    while (!stop_requested() && (!hooks || hooks->more_frames()) && !WindowShouldClose()) {
        if (hooks) hooks->before_frame(*game);
        run_frame(*game);
        if (hooks) hooks->after_frame(*game);
    }
    stop_game(*game);
    return 0;
}

}  // namespace rc
