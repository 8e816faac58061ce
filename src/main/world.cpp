/*
 * Keeps the module-level state, prints the game's own lines, and looks up images with a fallback
 * to the missing image.
 */
#include "world.hpp"

#include <cstdio>

namespace rc {

bool draw_minimap = false;
bool draw_floor_and_ceiling = true;
uint64_t time = 0;

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Image* Assets::load_images(const char* const*, int) {
    say("TODO: don't do this, make it similar to the '@get' interface, and make the sizes not be "
        "constants because that's a bit schewpid in the year of our lord twenty twenty four");
    return nullptr;
}

bool Assets::assert_loaded() const {
    say("TODO: IMPLEMENT CHECKING ASSETS LOADED CORRECTLY");
    return true;
}

void Assets::free() { say("TODO: IMPLEMENT FREEING ASSETS"); }

const Image* Assets::get(const Image* table, int64_t index) const {
    // Index 0 is the one entry read, so get(table, 1) gives &missing even when the table is
    // present.
    if (index == 0 && table != nullptr) return &table[0];
    return &missing;
}

}  // namespace rc
