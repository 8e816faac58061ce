// The images the game reads: the fallback image and the three image tables.
#pragma once

#include <cstdint>

#include <raylib.h>  // the Image record only: the one place the model meets the library

namespace rc {

struct Assets {
    Image* world_textures;
    Image* sprite_textures;
    Image* weapon_textures;
    Image missing;
    // The tables' size in the lookup: the built-in level's fixed size of one,
    // or a level's number of tiles (its one table serves walls and sprites).
    int64_t table_size = 1;

    // Supplies no table (null) and says so on standard output.
    Image* load_images(const char* const* paths, int count);
    bool assert_loaded() const;
    void free();
    // Index 0 to table_size - 1 of a present table gives its image; anything
    // else gives missing.
    const Image* get(const Image* table, int64_t index) const;
};

}  // namespace rc
