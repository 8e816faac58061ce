/*
 * Derives what other code reads from the plain records: image paths, the per-frame sprite list and
 * the float boxes around positions.
 */
#include "model/records.hpp"

#include "math/rect.hpp"

namespace rc {

const char* sprite_path(Weapon weapon) {
    switch (weapon) {
        case Weapon::NONE: return "assets/missing.png";
        case Weapon::PISTOL: return "assets/weapons/pistol.png";
    }
    // Reached by a Weapon value outside the enumerators.
    return "assets/missing.png";
}

bool has_altfire(Weapon) { return false; }

Sprite* Entity::get_sprite() {
    sprite.pos = pos;
    return &sprite;
}

void rebuild_sprite_list(EntityList& entities, SpriteList& sprites) {
    // The pointers lead into entities, so adding or removing entities makes them stale until the
    // next rebuild.
    sprites.clear();
    for (Entity& e : entities)
        if (!e.dead) sprites.push_back(e.get_sprite());
}

Rect Body::centred_box(Vec2 pos) const {
    float px = static_cast<float>(pos.x);
    float py = static_cast<float>(pos.y);
    float sx = static_cast<float>(scale.x);
    float sy = static_cast<float>(scale.y);
    // Halves and subtracts in double, rounding once at the end: position 2 with size 1 gives 1.5.
    float x = static_cast<float>(static_cast<double>(px) - 0.5 * static_cast<double>(sx));
    float y = static_cast<float>(static_cast<double>(py) - 0.5 * static_cast<double>(sy));
    return Rect{x, y, sx, sy};
}

Rect Player::centred_hitbox() const {
    float px = static_cast<float>(pos.x);
    float py = static_cast<float>(pos.y);
    constexpr float half = static_cast<float>(HITBOX_HALF);  // 0.1f
    constexpr float size = static_cast<float>(HITBOX_SIZE);  // 0.2f
    // Adds in single precision, unlike centred_box.
    return Rect{px + -half, py + -half, size, size};
}

}  // namespace rc
