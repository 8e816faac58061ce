// The game's own lines on standard output, each written whole and flushed.
#pragma once

namespace rc {

inline constexpr const char* LINE_LOAD_IMAGES =
    "TODO: don't do this, make it similar to the '@get' interface, and make the sizes not be "
    "constants because that's a bit schewpid in the year of our lord twenty twenty four";
inline constexpr const char* LINE_ASSERT_LOADED = "TODO: IMPLEMENT CHECKING ASSETS LOADED CORRECTLY";
inline constexpr const char* LINE_FREE = "TODO: IMPLEMENT FREEING ASSETS";
inline constexpr const char* LINE_PICKUP = "TODO: implement picking up items.";
inline constexpr const char* LINE_HITS = "Raycast hits";
inline constexpr const char* LINE_DEAD = "You died. Press fire or use to try again.";
inline constexpr const char* LINE_MISSES = "Raycast MISSES";
// Followed by the save's file: a game saved, and one loaded.
inline constexpr const char* LINE_SAVED = "Saved ";
inline constexpr const char* LINE_LOADED = "Loaded ";

// One line of the game's own on standard output, flushed at once, and told
// to the listener, if one is set.
void say(const char* line);
// The same on standard output alone, unheard by the listener (the HUD): a
// script's save and load lines, so that a run loaded from a save draws the
// frames the run that saved it drew.
void print_line(const char* line);

// Hears every line the game says (the HUD shows some of them on screen).
class LineListener {
public:
    virtual ~LineListener() = default;
    virtual void heard(const char* line) = 0;
};

// The listener stays with its owner, which sets it back to null before it goes.
void set_line_listener(LineListener* listener);

}  // namespace rc
