#include "collision.hpp"

namespace rc {

Vec2 process_body_collisions(const MapCell*, const EntityList&, Vec2 pos, Body, const Entity*) {
    return pos;  // not built yet
}

}  // namespace rc
