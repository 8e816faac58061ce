#include "sprites.hpp"

namespace rc {

void render_sprites(const Player&, SpriteList&, const Assets&, Colour*, const double*) {}  // not built yet

}  // namespace rc
