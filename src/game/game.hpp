// The game's run: start-up, the frame (its render half and its simulation
// half), shutdown, and the loop that strings them together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <raylib.h>

#include "game/episode.hpp"
#include "game/hud.hpp"
#include "level/level_file.hpp"
#include "model/assets.hpp"
#include "model/events.hpp"
#include "model/frame.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"
#include "rendering/renderer.hpp"

namespace rc {

// What the real window adds to a frame's drawing: the picture fitted to the
// window's size, screenshots, fullscreen. Without one (the replay tool, the
// benchmark, the tests) the picture is drawn straight into a 1600 x 900
// window.
class Screen {
public:
    virtual ~Screen() = default;
    virtual void window_opened() {}             // right after the window opens
    virtual void begin_picture() {}             // after BeginDrawing, before the background is cleared
    virtual void end_picture() {}               // after the picture, before EndDrawing
    virtual void after_present() {}             // after EndDrawing, before the simulation
    virtual void window_closing() {}            // before the window closes
    virtual bool help_held() { return false; }  // the keys in force over the picture
    // Copies the frame's texture over the whole window in place of the
    // scaled quad, pixel for pixel what the quad would draw, and returns
    // true; false leaves it to the quad. Asked only for a frame of opaque
    // pixels, which the quad would copy unblended.
    virtual bool present_frame(const Texture2D&) { return false; }
    // Whether the 3D view's picture (present_frame's or the quad's) covers
    // the whole window this frame, so that clearing it first changes nothing.
    virtual bool picture_covers_window() const { return false; }
    // The size the 3D view takes this frame when it follows the window's
    // own pixels (true), or false to keep the size it has.
    virtual bool view_size(ViewSize&) const { return false; }
    // Told after the view is presented whether the HUD may draw over it.
    virtual void overlay(bool) {}
};

struct Game;

// Hears the run from outside it: each level as it is loaded (at the start
// and at every reload), each frame once it has run (its events), and the
// end. Nothing it does flows back into the game.
class RunListener {
public:
    virtual ~RunListener() = default;
    virtual void level_loaded(const Game&) {}
    virtual void frame_ran(const Game&) {}
    virtual void stopping() {}
};

// Every long-lived object of a run, owned by whoever started it.
struct Game {
    World world;
    Assets assets;
    Image render_img;  // the view's size, as the frame buffer
    Texture tex;
    bool have_view = false;  // render_img and tex are loaded
    std::vector<double> z_buffer;
    FrameBuffer pixels;
    Player player;
    EntityList entities;
    SpriteList sprites_to_render;
    FrameEvents events;                  // what the last simulate_frame saw happen
    std::unique_ptr<Renderer> renderer;  // made once the assets are loaded
    std::unique_ptr<Hud> hud;            // hears the game's lines for the whole run
    LoadedLevel* level = nullptr;        // the map file's, or null for the built-in level
    // The level the episode went on to, where the run read it itself.
    std::unique_ptr<LoadedLevel> own_level;
    Episode episode;
    bool minimap_fit = false;  // the whole map in the window
    bool window;               // whether this run opened the window
    // Whether every texel the renderers can draw is opaque, and with it every
    // pixel of the frame buffer (the fog keeps an alpha of 255 at 255).
    bool opaque_frame = false;
    Screen* screen = nullptr;               // the run's, or null
    RunListener* listener = nullptr;        // the run's, or null
    KernelSet kernels = KernelSet::AVX512;  // the kernels the run's renderer was made with
};

struct StartOptions {
    // Without a window nothing opens or closes one: for the benchmark and the
    // tests, which drive the frames themselves.
    bool window = true;
    // The widest kernels the processor has, up to these.
    KernelSet kernels = KernelSet::AVX512;
    // Where a start folder has no assets/missing.png, the first of these files
    // that exists (beside the program, an installed game's data folder). Empty:
    // the start folder only (the tests that drive frames themselves).
    std::vector<std::string> fallback_images = {};
    // Owned by the caller; used only with a window.
    Screen* screen = nullptr;
    // Off by default, as the game was built.
    HudOptions hud = {};
    // A level read from a map file, owned by the caller for the whole run;
    // null: the built-in level.
    LoadedLevel* level = nullptr;
    int target_fps = 60;  // 0: no cap
    bool minimap_fit = false;
    // Owned by the caller; hears the levels and the frames (the sounds).
    RunListener* listener = nullptr;
    // The 3D view's size in pixels; one outside view_size_ok gives 800 x 450.
    ViewSize view = DEFAULT_VIEW;
};

// The field of view the built-in camera plane (0.66) gives, in degrees.
inline constexpr double DEFAULT_FOV = 66.84;

// Turns the camera plane to the field of view, keeping its direction: a
// length of tan(fov / 2), or the built-in 0.66 for DEFAULT_FOV.
void set_field_of_view(Player& player, double degrees);

// Start-up: the window, the map, the fallback image, the image tables, the
// presentation image and texture, the buffers, the renderer and the level.
// Null when the window does not open (its line is on standard error) or the
// fallback image cannot be used (its line is on standard error and the window
// is closed again).
std::unique_ptr<Game> start_game(const StartOptions& options = {});

// The frame counter, the sprite list, the 3D view or the minimap, presented.
void render_frame(Game& game);
// Keyboard and player, entities, followers, the occupancy.
void simulate_frame(Game& game);
// One iteration of the frame loop: render_frame, then simulate_frame, then
// the listener hears the frame.
void run_frame(Game& game);

// Puts a level read again from its map file in place of the running one:
// its grid, its entities, its images and look; the player keeps its
// position, direction, camera plane and gun where that cell of the new grid
// is open, else starts where the level says. next must outlive the run (or
// the next reload); the game then uses it.
void reload_level(Game& game, LoadedLevel& next);

// Puts a level in place of the running one as a new start: its player, its
// entities and its mechanisms as the level gives them, the keys held
// dropped. next must outlive the run (or the next level entered).
void enter_level(Game& game, LoadedLevel& next);

// Draws the 3D view at another size from the next frame on: the frame
// buffer, depth buffer, presentation image and texture are made again when
// the size changes (and only then). False, changing nothing, for a size
// outside view_size_ok.
bool set_view_size(Game& game, ViewSize view);

// Shutdown: releases what start_game acquired, in order.
void stop_game(Game& game);

// Lets the replay tool and the tests step in between frames. Both are called
// only for frames that run: before_frame before the first step of a frame,
// after_frame after its last.
struct GameHooks {
    virtual ~GameHooks() = default;
    virtual void before_frame(Game&) {}
    virtual void after_frame(Game&) {}
    // Asked before every frame: false ends the loop as the window's asking
    // to close would.
    virtual bool more_frames() { return true; }
};

// Runs the game until the window asks to close. Returns 0, or 1 when the
// window does not open or the fallback image cannot be used (the reason goes
// to standard error).
int run_game(GameHooks* hooks = nullptr, const StartOptions& options = {});

}  // namespace rc
