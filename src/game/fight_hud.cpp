#include "game/fight_hud.hpp"

#include <raylib.h>

#include <cmath>
#include <cstdio>

#include "game/hud_font.hpp"
#include "model/frame.hpp"
#include "model/lines.hpp"

namespace rc {

namespace {

constexpr int SCALE = 3;
constexpr int MARGIN = 24;
constexpr int BAR_W = 300, BAR_H = 24;
constexpr Color BAR_BACK{0, 0, 0, 160};
constexpr Color BAR_INK{220, 40, 40, 255};
constexpr Color TEXT_INK{255, 255, 255, 255};
constexpr Color DEATH_INK{255, 224, 96, 255};
constexpr double SINK_SECONDS = 1.0;  // the view sinks out of sight over this

unsigned char byte_of(double v) { return static_cast<unsigned char>(std::lround(std::fmin(255.0, v))); }

// Bottom left: the health as a bar and a number; bottom right: the rounds.
void draw_counts(const Fight& f) {
    const int y = WINDOW_HEIGHT - MARGIN - BAR_H;
    DrawRectangle(MARGIN, y, BAR_W, BAR_H, BAR_BACK);
    DrawRectangle(MARGIN, y, BAR_W * f.health / PLAYER_HEALTH, BAR_H, BAR_INK);
    char text[32];
    std::snprintf(text, sizeof text, "%d", f.health);
    draw_shadowed(text, MARGIN + BAR_W + 12, y + 1, SCALE, TEXT_INK);
    if (!f.counts_ammo()) return;
    std::snprintf(text, sizeof text, "AMMO %d", f.ammo);
    draw_shadowed(text, WINDOW_WIDTH - MARGIN - text_width(text, SCALE), y + 1, SCALE, TEXT_INK);
}

// The whole view washed red, the more for a harder hit.
void draw_flash(double strength) {
    if (strength <= 0.0) return;
    DrawRectangle(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, Color{255, 0, 0, byte_of(strength * 160.0)});
}

// Red over the view, and a darker red coming down from the top as the view
// sinks, then the line that says what to do.
void draw_death(double seconds) {
    const double sunk = std::fmin(1.0, seconds / SINK_SECONDS);
    DrawRectangle(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, Color{200, 0, 0, 140});
    const int down = static_cast<int>(sunk * WINDOW_HEIGHT * 0.6);
    DrawRectangle(0, 0, WINDOW_WIDTH, down, Color{90, 0, 0, 255});
    draw_shadowed(LINE_DEAD, (WINDOW_WIDTH - text_width(LINE_DEAD, SCALE)) / 2, WINDOW_HEIGHT / 2, SCALE,
                  DEATH_INK);
}

}  // namespace

void draw_fight_hud(const Fight& f) {
    if (f.dead)
        draw_death(f.dead_for);
    else
        draw_flash(f.flash);
    draw_counts(f);
}

}  // namespace rc
