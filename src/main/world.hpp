// The world grid, pixels, images and assets, and the module-level state.
#pragma once

#include <array>
#include <cstdint>

#include <raylib.h>  // Image and Texture records only

#include "../math/rect.hpp"
#include "records.hpp"

namespace rc {

// One grid cell: above 0 is a wall; 0 and below are open floor.
using MapCell = int16_t;

inline constexpr int MAP_SIZE = 30;
inline constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;

inline constexpr int SCREEN_WIDTH = 800;   // frame buffer
inline constexpr int SCREEN_HEIGHT = 450;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr int WINDOW_WIDTH = 1600;
inline constexpr int WINDOW_HEIGHT = 900;

inline constexpr Rect MAP_RECT{0.0f, 0.0f, 30.0f, 30.0f};

inline constexpr int cell_index(int x, int y) { return y * MAP_SIZE + x; }

struct Colour {
    uint8_t r, g, b, a;
};
static_assert(sizeof(Colour) == 4, "Colour must match the 32-bit RGBA pixel format");

inline bool operator==(Colour a, Colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline constexpr Colour BACKGROUND{24, 24, 24, 255};

using Map = std::array<MapCell, MAP_CELLS>;

struct World {
    Map map;
    IndexList occupied_cells;

    // True when a ray from og along dir hits a wall or, failing that, an entity
    // at the first occupied cell along it.
    bool ray_hits(Vec2 og, Vec2 dir, const EntityList& ents) const;
};

struct Assets {
    Image* world_textures;
    Image* sprite_textures;
    Image* weapon_textures;
    Image missing;

    // Supplies no table (null) and says so on standard output.
    Image* load_images(const char* const* paths, int count);
    bool assert_loaded() const;
    void free();
    // Index 0 of a present table gives its first image; anything else gives missing.
    const Image* get(const Image* table, int64_t index) const;
};

// Module-level state: the two view toggles and the frame counter.
extern bool draw_minimap;
extern bool draw_floor_and_ceiling;
extern uint64_t time;

// One line of the game's own on standard output, flushed at once.
void say(const char* line);

}  // namespace rc
