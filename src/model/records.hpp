// The plain value records of the game world.
#pragma once

#include <cstdint>
#include <vector>

#include "math/vec2.hpp"

namespace rc {

struct Rect;

// Stored as 32-bit integers: a replay may spawn types the game does not know.
enum class EntityType : int32_t {
    INDESTRUCTIBLE_DECORATION = 0,
    PICKUP = 1,
    FOLLOWER = 2,
    KEY = 3,  // picked up by walking into it, as the pickup is
    ENEMY = 4,
    HEALTH = 5,  // picked up as the pickup is, while the player's health is short of full
    AMMO = 6,
};

enum class Weapon : int32_t {
    NONE = 0,
    PISTOL = 1,
};

// Image path of a weapon; weapons outside the table name the fallback image.
const char* sprite_path(Weapon weapon);
bool has_altfire(Weapon weapon);

struct Body {
    bool simulated;
    bool collides;
    Vec2 vel;
    Vec2 acc;
    Vec2 scale;

    // Box of the body's size centred on pos (the owner's position).
    Rect centred_box(Vec2 pos) const;
};

struct Sprite {
    uint64_t texture_index;
    Vec2 uv_scale_division;
    double z;
    Vec2 pos;
    double player_dist;
};

struct Entity {
    Sprite sprite;  // first member: the sprite list points at it
    Vec2 pos;
    EntityType type;
    Body body;
    bool dead;
    int32_t key = -1;    // a key's: which, as an index into the level's key names
    int32_t amount = 0;  // a health or ammunition pickup's: what it gives

    // Refreshes the sprite's position from the entity and hands out the sprite.
    Sprite* get_sprite();
};

// The player's hitbox: a fixed square of this side around its position.
inline constexpr double HITBOX_SIZE = 0.2;
inline constexpr double HITBOX_HALF = 0.1;

struct Player {
    Vec2 pos;
    Body body;
    Vec2 camera_plane;
    float dir;
    float dir_vel;
    Weapon gun;

    // Fixed 0.2 x 0.2 square around pos; ignores body.scale.
    Rect centred_hitbox() const;
};

inline Body new_body(double w, double h) { return Body{true, true, {0, 0}, {0, 0}, {w, h}}; }

inline Sprite new_sprite(uint64_t texture_index, double z, Vec2 uv_scale_division) {
    return Sprite{texture_index, uv_scale_division, z, {0, 0}, 0.0};
}

using EntityList = std::vector<Entity>;
using SpriteList = std::vector<Sprite*>;
using IndexList = std::vector<uint64_t>;

// The sprites of the entities that are not dead, in list order. The list keeps
// its storage from frame to frame.
void rebuild_sprite_list(EntityList& entities, SpriteList& sprites);

}  // namespace rc
