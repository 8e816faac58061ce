// The HUD over the 3D view: a crosshair, the pistol in hand, a mark after
// each shot, the pickup's line for a moment, a frame counter, and the keys in
// force while the help key is held. Drawn into the window after the picture,
// in window pixels, with the library's rectangles, lines and one texture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <raylib.h>

#include "model/lines.hpp"
#include "model/records.hpp"

namespace rc {

struct HudOptions {
    bool enabled = false;      // crosshair, pistol, shot marks, the pickup's line
    bool fps_counter = false;  // frames per second, top right
    // The keys in force, a line each, shown while the help key is held.
    std::vector<std::string> help;
};

inline constexpr const char* PISTOL_IMAGE_PATH = "assets/weapons/pistol.png";
// Frames a shot's mark and the pickup's line stay on screen.
inline constexpr uint64_t SHOT_MARK_FRAMES = 20;
inline constexpr uint64_t LINE_FRAMES = 180;
inline constexpr int FPS_FRAMES = 30;  // the counter's average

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

    // The game's lines: a shot's outcome, the pickup's line.
    void heard(const char* line) override;
    // Once a frame, after the simulation: its frame time, for the counter.
    void count_frame(float dt);
    // "60 FPS": the counter's text, once a frame has been counted.
    const char* fps_text() const { return fps_text_; }
    // Over the picture; help while the help key is held.
    void draw(const Player& player, bool minimap, bool help);
    // Whether draw may draw anything at all this frame.
    bool shows(bool help) const { return options_.enabled || options_.fps_counter || help; }

private:
    void draw_crosshair() const;
    void draw_pistol() const;
    void draw_shot_mark() const;
    void draw_fps() const;
    void draw_help() const;

    HudOptions options_;
    std::vector<std::string> fallback_images_;
    bool looked_ = false;
    Texture pistol_{};
    bool have_pistol_ = false;
    uint64_t shot_at_ = 0;  // the frame of the last shot, 0 for none
    bool shot_hit_ = false;
    uint64_t line_at_ = 0;
    const char* line_ = nullptr;  // one of the game's own constant lines, or said_
    char said_[160] = {};         // a line that names a file ("Saved FILE"), cut to fit
    std::array<float, FPS_FRAMES> times_{};
    int counted_ = 0;
    char fps_text_[16] = "";
};

}  // namespace rc
