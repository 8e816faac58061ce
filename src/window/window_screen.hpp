// The real window's screen: the window fitted to its monitor, the picture
// fitted to the window, F11 for borderless fullscreen and F12 for a
// screenshot. Only the game itself uses it; it needs the real library.
#pragma once

#include <filesystem>
#include <string>

#include <raylib.h>

#include "game/game.hpp"
#include "model/frame.hpp"
#include "window/settings.hpp"
#include "window/window_fit.hpp"

namespace rc {

class WindowScreen : public Screen {
public:
    // Screenshots go to shots_folder (the folder the game was started in).
    WindowScreen(const std::filesystem::path& shots_folder, const Settings& settings)
        : shots_folder_(shots_folder.string()),
          settings_(settings),
          native_view_(settings.view.resolution == ViewSettings::Resolution::WINDOW) {}

    void window_opened() override;
    void begin_picture() override;
    void end_picture() override;
    void after_present() override;
    void window_closing() override;
    bool help_held() override;
    bool present_frame(const Texture2D& frame) override;
    bool picture_covers_window() const override { return !scaled_ || native_view_; }
    bool view_size(ViewSize& out) const override;
    void overlay(bool any) override;

private:
    void keep_on_monitor();
    void toggle_fullscreen();
    void fit_picture();
    void draw_into_target();
    void draw_into_window();
    void save_screenshot();
    bool blit_frame(const Texture2D& frame, int to_w, int to_h);

    std::string shots_folder_;
    Settings settings_;
    // Frames left in which a window made to fit a small monitor is checked
    // against it once the window manager has placed it.
    int settle_frames_ = 0;
    // With no window manager to grant fullscreen the window is made the
    // monitor's size itself, and windowed_ is where it goes back to.
    bool fills_monitor_ = false;
    Box windowed_{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
    int next_shot_ = 1;
    bool shot_wanted_ = false;
    // At exactly 1600 x 900 the picture is drawn straight into the window, as
    // it always was; in any other size it is drawn into a 1600 x 900 target
    // and the target scaled into the window.
    bool scaled_ = false;
    Box picture_{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT};
    RenderTexture2D target_{};
    bool have_target_ = false;
    // The frame's texture as a framebuffer the window's picture is copied
    // from (0: none yet); copy_failed_ once it could not be made.
    unsigned frame_fbo_ = 0;
    unsigned frame_fbo_texture_ = 0;  // the texture frame_fbo_ reads
    bool copy_failed_ = false;
    // With resolution = "window" the 3D view has the window's own pixels and
    // is copied into it 1:1; the minimap and the HUD are drawn into the
    // 1600 x 900 target as in any scaled window, cleared to transparent, and
    // laid over it. native_frame_: this picture's view went in that way.
    // overlay_: the HUD draws over it, and the target is laid over the window.
    bool native_view_ = false;
    bool native_frame_ = false;
    bool overlay_ = false;
    bool drawing_into_target_ = false;
};

}  // namespace rc
