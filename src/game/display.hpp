// The game's checks that it can have a window: a display to open it on, and
// the window itself once the graphics library has tried to open it.
#pragma once

namespace rc {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY) or
// the user chose a video driver (SDL_VIDEODRIVER). Otherwise the graphics
// library would fall back to an off-screen driver and the game would run
// unseen, so this writes one line on standard error saying there is no
// display and how to run `program` without one, and returns false.
bool display_named(const char* program);

// InitWindow, then the check that the window opened. When it did not, writes
// one line on standard error with the library's own reason and returns false;
// the library then holds nothing that CloseWindow could release.
bool open_window(int width, int height, const char* title);

}  // namespace rc
