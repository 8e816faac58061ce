// The HUD over the 3D view: a crosshair, the pistol in hand, a mark after
// each shot, the game's last line for a moment, the keys the player holds in
// a level that has keys, a frame counter, and the keys in force while the
// help key is held. Drawn into the window after the picture,
// in window pixels, with the library's rectangles, lines and one texture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <raylib.h>

#include "model/lines.hpp"
#include "model/mechanisms.hpp"
#include "model/records.hpp"

namespace rc {

struct HudOptions {
    bool enabled = false;      // crosshair, pistol, shot marks, the game's line
    bool fps_counter = false;  // frames per second, top right
    // The keys in force, a line each, shown while the help key is held.
    std::vector<std::string> help;
};

inline constexpr const char* PISTOL_IMAGE_PATH = "assets/weapons/pistol.png";
// Frames a shot's mark and the game's line stay on screen.
inline constexpr uint64_t SHOT_MARK_FRAMES = 20;
inline constexpr uint64_t LINE_FRAMES = 180;
inline constexpr int FPS_FRAMES = 30;  // the counter's average
// The longest line kept for the screen; a longer one is cut there.
inline constexpr size_t HUD_LINE_CHARS = 160;

// Whether the HUD shows a line the game said: the lines meant for the player
// (the pickup's, a locked door's, a secret found), not the shots' outcomes,
// which have a mark of their own, nor the game's own notes on what it cannot
// do yet ("TODO: ...", "WARNING: ...", "ERROR: ...").
bool line_on_screen(const char* line);

class Hud : public LineListener {
public:
    // The pistol's image is looked for in the start folder, else beside the
    // fallback images looked for elsewhere, once the HUD is first shown.
    Hud(HudOptions options, std::vector<std::string> fallback_images)
        : options_(std::move(options)), fallback_images_(std::move(fallback_images)) {}
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    const HudOptions& options() const { return options_; }
    // Shown or not from the next picture on (a script's hud command).
    void set_enabled(bool on);
    void set_fps_counter(bool on) { options_.fps_counter = on; }
    // Without the pistol's image, no pistol is drawn.
    void load();
    void unload();

    // The game's lines: a shot's outcome, or a line for the screen.
    void heard(const char* line) override;
    // Once a frame, after the simulation: its frame time, for the counter.
    void count_frame(float dt);
    // "60 FPS": the counter's text, once a frame has been counted.
    const char* fps_text() const { return fps_text_; }
    // Over the picture; help while the help key is held. In a level that
    // has keys, the keys held and the game's line are shown with the HUD
    // off too: a locked door is no puzzle without them.
    void draw(const Player& player, const Mechanisms& mech, bool minimap, bool help);
    // Whether draw may draw anything at all this frame.
    bool shows(const Mechanisms& mech, bool help) const;

private:
    void draw_crosshair() const;
    void draw_pistol() const;
    void draw_shot_mark() const;
    void draw_fps() const;
    void draw_help() const;
    void draw_line() const;
    void draw_keys(const Mechanisms& mech) const;
    bool line_showing(const Mechanisms& mech) const;

    HudOptions options_;
    std::vector<std::string> fallback_images_;
    bool looked_ = false;
    Texture pistol_{};
    bool have_pistol_ = false;
    uint64_t shot_at_ = 0;  // the frame of the last shot, 0 for none
    bool shot_hit_ = false;
    uint64_t line_at_ = 0;
    char line_[HUD_LINE_CHARS] = "";  // a copy: a line may be made for the moment it is said
    std::array<float, FPS_FRAMES> times_{};
    int counted_ = 0;
    char fps_text_[16] = "";
};

}  // namespace rc
