#include "rendering/view.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "rendering/floors.hpp"
#include "rendering/sprites.hpp"
#include "rendering/walls.hpp"

namespace rc {

// One row, then whole-row copies: a per-pixel loop over four-byte colours
// does not vectorise and would cost a third of a frame.
void fill_frame(Colour* pixels, Colour colour, ViewSize view) {
    const size_t width = static_cast<size_t>(view.width);
    std::fill(pixels, pixels + width, colour);
    for (int y = 1; y < view.height; ++y) std::memcpy(pixels + y * width, pixels, width * sizeof(Colour));
}

// The walls are cast first, so that the floor pass can leave alone the
// pixels that they paint over. With the floor on and the fallback image
// usable, the floor and the walls between them paint every pixel, so the
// background fill would be painted over everywhere.
void render_view(Renderer& renderer, const Player& player, GridView map, SpriteList& sprites,
                 bool floor_and_ceiling, Colour* pixels, double* z_buffer) {
    std::fill(z_buffer, z_buffer + renderer.view.width, std::numeric_limits<double>::max());
    cast_walls(renderer, player, map, z_buffer);
    if (!floor_and_ceiling || !renderer.floor().usable) fill_frame(pixels, BACKGROUND, renderer.view);
    if (floor_and_ceiling) {
        const FloorCover cover = floor_cover(renderer.walls);
        raycast_floors(renderer, player, pixels, &cover);
    }
    draw_walls(renderer, pixels);
    render_sprites(renderer, player, sprites, pixels, z_buffer);
}

}  // namespace rc
