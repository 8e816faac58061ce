// What a level read from a map file may hold beyond walls: doors, secret
// walls, switches, keys and exits, with the state each is in, and the
// level's counts. The built-in level has none of them, and then nothing here
// is ever read: every frame is the one it always was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/rect.hpp"
#include "math/vec2.hpp"

namespace rc {

// The way through a door: along x (its neighbours at x - 1 and x + 1 are
// open, its face is the plane x = cell + 0.5 and slides along y) or along y
// (the face is the plane y = cell + 0.5 and slides along x).
enum class DoorAxis : uint8_t { X = 0, Y = 1 };

enum class DoorPhase : uint8_t { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

// The defaults of a door's tile properties.
inline constexpr float DOOR_OPEN_TIME = 1.0f;  // seconds to slide open, and to slide shut
inline constexpr float DOOR_STAY_TIME = 4.0f;  // seconds it stays wholly open

struct Door {
    int32_t x = 0, y = 0;  // its cell
    int16_t tile = 0;      // the global tile ID its face shows; its cell holds it unless wholly open
    int16_t jamb = 0;      // the tile of the wall faces that look into the doorway; 0: the walls' own
    DoorAxis axis = DoorAxis::X;
    // Which way the face slides, across the way through: -1 towards the
    // lower coordinate, +1 towards the higher one (the wall it slides into).
    int8_t slide = -1;
    int32_t lock = -1;  // the key it needs, an index into Mechanisms::key_names; -1: none
    float open_time = DOOR_OPEN_TIME;
    float stay_time = DOOR_STAY_TIME;
    DoorPhase phase = DoorPhase::CLOSED;
    double open = 0.0;  // how far the face has slid: 0 closed, 1 wholly open
    double wait = 0.0;  // seconds it has stood wholly open

    bool wholly_open() const { return phase == DoorPhase::OPEN; }
};

// Seconds a secret wall takes to move one cell, and the cells it moves at most.
inline constexpr double SECRET_SECONDS_A_CELL = 1.0;
inline constexpr int32_t SECRET_CELLS = 2;

// A wall tile with the secret property: pushed, it moves away from the
// player, a cell a second, for up to two cells (fewer where a cell ahead is
// not empty), and then stays where it stopped.
struct SecretWall {
    int32_t x = 0, y = 0;  // the cell it stood in before it moved
    int16_t tile = 0;
    int8_t dx = 0, dy = 0;  // the way it moves once pushed
    double moved = 0.0;     // cells moved so far
    double distance = 0.0;  // cells it moves in all; 0 until pushed
    bool found = false;     // pushed: counts as a secret found

    bool moving() const { return found && moved < distance; }
    // Its near corner as it stands now: a unit square from there.
    Vec2 corner() const { return Vec2{x + dx * moved, y + dy * moved}; }
};

// What a tile may be besides a plain wall, by global tile ID.
enum TileFlag : uint8_t {
    TILE_DOOR = 1,
    TILE_SECRET = 2,
    TILE_EXIT = 4,  // a switch: use on it ends the level
};

struct Mechanisms {
    // In ascending cell order (y * width + x), so that door_at can search them.
    std::vector<Door> doors;
    std::vector<SecretWall> secrets;
    std::vector<uint8_t> tile_flags;     // by global tile ID; empty: no tile is more than a wall
    std::vector<std::string> key_names;  // every key and lock the level names, sorted; at most 32
    std::vector<Rect> exits;             // in cells: walking into one ends the level
    uint32_t keys_held = 0;              // bit i: key_names[i]

    // The level's counts, for its end screen.
    int32_t secrets_found = 0;
    int32_t items_taken = 0, items_total = 0;  // keys and pickups
    int32_t kills = 0, kills_total = 0;        // enemies
    double seconds = 0.0;                      // played in this level
    bool ended = false;                        // the player reached an exit

    // Whether the level has anything that moves: only then does a ray or a
    // frame look here.
    bool active() const { return !doors.empty() || !secrets.empty(); }
    // The door in cell (x, y) of a grid `width` cells wide, or -1.
    int32_t door_at(int64_t x, int64_t y, int64_t width) const;
    // The secret wall that started in, or now moves through, cell (x, y), or -1.
    int32_t secret_at(int64_t x, int64_t y) const;
    uint8_t flags(int64_t tile) const {
        return tile > 0 && static_cast<size_t>(tile) < tile_flags.size()
                   ? tile_flags[static_cast<size_t>(tile)]
                   : 0;
    }
};

// The moving secret wall whose way runs through cell (x, y), from the cell
// it started in to the one it stops in, or null.
const SecretWall* moving_wall_on(const Mechanisms& mech, int64_t x, int64_t y);

}  // namespace rc
