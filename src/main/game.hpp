// The game's run function: start-up, the frame loop, shutdown.
#pragma once

#include <vector>

#include "world.hpp"

namespace rc {

// Every long-lived object of a run; run_game owns the only one.
struct Game {
    World world;
    Assets assets;
    Image render_img;
    Texture tex;
    std::vector<double> z_buffer;
    std::vector<Colour> pixels;
    Player player;
    EntityList entities;
    SpriteList sprites_to_render;
};

// Lets the replay tool and the tests step in between frames. Both are called
// only for frames that run: before_frame before the first step of a frame,
// after_frame after its last.
struct GameHooks {
    virtual ~GameHooks() = default;
    virtual void before_frame(Game&) {}
    virtual void after_frame(Game&) {}
};

// Runs the game until the window asks to close. Returns 0, or 1 when the
// fallback image cannot be used (the reason goes to standard error).
int run_game(GameHooks* hooks = nullptr);

// One iteration of the frame loop (all sixteen steps).
void run_frame(Game& game);

}  // namespace rc
