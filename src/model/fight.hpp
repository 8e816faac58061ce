// The fighting a level read from a map file may hold: its enemies, the
// player's health and rounds, and the run's one generator of chances. A level
// without enemies, health or ammunition never looks here, and its frames are
// the ones they always were.
#pragma once

#include <cstdint>
#include <vector>

#include "math/vec2.hpp"

namespace rc {

// xoshiro256** seeded through splitmix64: the same numbers on every library
// and processor, so that a fight plays the same in every replay.
struct Rng {
    static constexpr uint64_t DEFAULT_SEED = 27182818;
    uint64_t s[4] = {0, 0, 0, 0};

    Rng() { seed(DEFAULT_SEED); }
    void seed(uint64_t n);
    uint64_t next();
    // A double in [0, 1): the top 53 bits of the next number.
    double unit();
};

enum class EnemyState : uint8_t { WAIT = 0, CHASE = 1, ATTACK = 2, PAIN = 3, DEAD = 4 };

// The defaults of an enemy's object properties.
inline constexpr int32_t ENEMY_HEALTH = 25;
inline constexpr double ENEMY_SPEED = 2.0;     // cells a second
inline constexpr int32_t ENEMY_DAMAGE = 8;     // a hit
inline constexpr double ENEMY_RANGE = 8.0;     // cells
inline constexpr double ENEMY_REACTION = 0.5;  // seconds before its first shot
inline constexpr double ENEMY_COOLDOWN = 1.0;  // seconds between shots

struct Enemy {
    uint32_t entity = 0;  // its entity, an index into the entity list
    int32_t health = ENEMY_HEALTH;
    int32_t damage = ENEMY_DAMAGE;
    double speed = ENEMY_SPEED, range = ENEMY_RANGE;
    double reaction = ENEMY_REACTION, cooldown = ENEMY_COOLDOWN;
    // Texture indices (global tile ID - 1) of its poses.
    uint64_t stand = 0, attack = 0, pain = 0, dead = 0;
    EnemyState state = EnemyState::WAIT;
    bool sees = false;      // what its last sight line found
    double look_in = 0.0;   // seconds to its next sight line
    double shot_in = 0.0;   // seconds to its next shot
    double pose_for = 0.0;  // seconds left of an attack or pain pose
    Vec2 goal{0.0, 0.0};    // where it last saw or heard the player
};

inline constexpr int32_t PLAYER_HEALTH = 100;
inline constexpr int32_t MOST_AMMO = 99;
inline constexpr int32_t PISTOL_DAMAGE = 10;
inline constexpr int32_t HEALTH_AMOUNT = 25;
inline constexpr int32_t AMMO_AMOUNT = 8;

struct Fight {
    bool present = false;  // the level has enemies, health, ammunition or rounds to count
    std::vector<Enemy> enemies;
    int32_t health = PLAYER_HEALTH;
    int32_t ammo = 0;
    int32_t pistol_rounds = -1;  // the rounds a picked-up pistol holds; -1: it never runs dry
    int32_t pistol_damage = PISTOL_DAMAGE;
    double sight = 30.0;    // cells: the level's fog distance
    double flash = 0.0;     // the red of the last hit, 0 to 1, fading
    bool dead = false;      // the player's health reached 0
    double dead_for = 0.0;  // seconds since

    bool counts_ammo() const { return pistol_rounds >= 0; }
};

}  // namespace rc
