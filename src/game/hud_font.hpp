// The HUD's own lettering: a 5 x 7 pixel font drawn as rectangles, so that
// the window and the replay tool's pictures of it are the same.
#pragma once

#include <raylib.h>

namespace rc {

inline constexpr int GLYPH_WIDTH = 5;
inline constexpr int GLYPH_HEIGHT = 7;
inline constexpr int GLYPH_ADVANCE = 6;  // a column of space between letters

// Width in window pixels of the text drawn at this scale.
int text_width(const char* text, int scale);

// Draws the text with its top-left corner at (x, y), each font pixel a
// scale x scale square.
void draw_text(const char* text, int x, int y, int scale, Color colour);

// The same with a one-pixel-of-the-font black shadow below right, readable on any wall.
void draw_shadowed(const char* text, int x, int y, int scale, Color ink);

}  // namespace rc
