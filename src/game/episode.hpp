// A level's end and the episode it belongs to: the end screen over the last
// frame, the next level started afresh, and after the last one the
// episode's totals, then its first level again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Game;
struct LoadedLevel;

// What one finished level counted, for the end screens.
struct LevelResult {
    std::string name;
    double seconds = 0.0, par = 0.0;
    int32_t secrets_found = 0, secrets_total = 0;
    int32_t items_taken = 0, items_total = 0;
    int32_t kills = 0, kills_total = 0;
};

struct Episode {
    std::string first;              // the map the run started with
    std::vector<LevelResult> done;  // the levels finished since the episode began
    bool totals = false;            // the episode's screen is up, after its last level
    bool going_on = false;          // fire or use was pressed on an end screen
    bool entered = false;           // a level was entered; whoever keeps it (the recorder) clears it
};

// Whether an end screen is up: the world then stands still.
bool end_screen_up(const Game& g);
// In a frame with an end screen up, in place of the simulation: fire or use
// goes on, from the next frame.
void wait_on_end_screen(Game& g);
// At the start of a frame after fire or use on an end screen: the next
// level (read from its map file), the episode's totals, or its first level.
void go_on(Game& g);
// The same with the next level given (a recording's kept copy of it): used
// where the script names the level the episode goes on to.
void go_on_into(Game& g, LoadedLevel& next);
// The end screen, drawn over the picture in window pixels.
void draw_end_screen(const Game& g);

}  // namespace rc
