// A saved game: everything a run needs to go on exactly as it was, as text,
// one field a line. Every double and float is written as its exact value (a
// hexadecimal float) and checked on reading to come back to the same bits.
// The writer and the reader of each part of the game sit side by side in
// save.cpp, one function a part, so that a field is added in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.hpp"
#include "level/level_file.hpp"
#include "model/grid.hpp"
#include "model/records.hpp"

namespace rc {

// The save format's version: a save of another version is refused.
inline constexpr int SAVE_FORMAT = 1;
inline constexpr std::string_view SAVE_MARK = "raycaster save";
// The largest save read.
inline constexpr size_t MAX_SAVE_BYTES = size_t{256} << 20;

// A save read back, before it is put in place.
struct SaveState {
    // The level: its map path as the run named it and its SHA-256 (the
    // level's digest, as a recording keeps it); both empty for the built-in level.
    std::string level_path;
    std::string level_sha256;
    uint64_t time = 0;
    bool draw_minimap = false;
    bool draw_floor_and_ceiling = true;
    Player player{};
    EntityList entities;
    Mechanisms mech;  // the doors' and secret walls' cells and states, keys, counts
    Fight fight;      // the player's health and rounds, each enemy's state
    Rng rng;          // the generator of chances, where it stood
    std::vector<std::pair<int64_t, MapCell>> cells;  // the cells that differ from the level's own
    std::string text;                                // the save as read_save read it
};

// The save of the running game.
std::string save_text(const Game& game);

// Reads a save's text; name is the file as messages show it. On a fault,
// error is one line: "NAME: not a save of this game", "NAME: a save of
// version N, this game reads M" or "NAME: damaged: WHAT".
bool parse_save(std::string_view text, const std::string& name, SaveState& out, std::string& error);
// The same from a file (a regular file only, read whole).
bool read_save(const std::string& path, SaveState& out, std::string& error);

// Writes the save of the running game to path whole or not at all (a new
// file beside it renamed over it), making its folders. On a fault, error is
// "PATH: why".
bool write_save(const Game& game, const std::string& path, std::string& error);

// Whether the save is of the level the game runs (the same digest, or both
// the built-in level).
bool save_of_running_level(const Game& game, const SaveState& save);

// The level a save names, read from its path (as the run named it) into
// out, which must be that version (its SHA-256). Nothing is read for the
// built-in level. On a fault, error is one line naming the file and why.
// keep_bytes is kept as out had it.
bool load_save_level(const SaveState& save, const std::string& name, LoadedLevel& out, std::string& error);

// Whether the save fits the level (null: the built-in one): its doors and
// secret walls are the level's, its cells inside the grid. On a fault, error
// is "NAME: damaged: WHAT". Told before a run starts from the save.
bool save_fits_level(const SaveState& save, const LoadedLevel* level, const std::string& name,
                     std::string& error);

// Puts the save in place of the running game, which must run its level
// (save_of_running_level): the level is built again, then every saved field
// is set. False, with error "NAME: damaged: WHAT", where the save does not
// fit the level or is of another level (its doors, its secret walls, a cell outside the grid); the
// game is then as the level starts.
bool apply_save(Game& game, const SaveState& save, const std::string& name, std::string& error);

// $XDG_DATA_HOME/raycaster/saves, or ~/.local/share/raycaster/saves; empty
// when neither is set.
std::string save_folder();
// The save F5 writes and F9 reads, in save_folder().
inline constexpr const char* QUICK_SAVE = "quick.save";

}  // namespace rc
