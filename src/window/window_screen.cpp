#include "window/window_screen.hpp"

#include <algorithm>
#include <cstdio>

#include <rlgl.h>

#include "model/frame.hpp"
#include "os/shown.hpp"
#include "window/keyboard_input.hpp"
#include "window/screenshot_file.hpp"
#include "window/window_manager.hpp"

namespace rc {

namespace {

constexpr Color BACKGROUND_COLOR{BACKGROUND.r, BACKGROUND.g, BACKGROUND.b, BACKGROUND.a};
constexpr Color WHITE_TINT{255, 255, 255, 255};
// Long enough for a window manager to frame and place a new window.
constexpr int SETTLE_FRAMES = 120;
constexpr int GL_COLOR_BUFFER_BIT_MASK = 0x4000;  // GL_COLOR_BUFFER_BIT

}  // namespace

void WindowScreen::window_opened() {
    const int monitor = GetCurrentMonitor();
    const int monitor_w = GetMonitorWidth(monitor);
    const int monitor_h = GetMonitorHeight(monitor);
    const Box window = window_on_monitor(monitor_w, monitor_h);
    // Where 1600 x 900 fits, the window stays exactly as it opened.
    if (window.w == WINDOW_WIDTH && window.h == WINDOW_HEIGHT) return;
    const Vector2 at = GetMonitorPosition(monitor);
    SetWindowSize(window.w, window.h);
    SetWindowPosition(static_cast<int>(at.x) + window.x, static_cast<int>(at.y) + window.y);
    settle_frames_ = SETTLE_FRAMES;
}

// A window manager's title bar can push a window that fills the monitor off
// its bottom edge. The frame is taken to be as wide at the right and below as
// at the left, and the window shrunk to the 16:9 size that fits inside it.
void WindowScreen::keep_on_monitor() {
    if (settle_frames_ == 0) return;
    --settle_frames_;
    if (IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE)) return;
    const int monitor = GetCurrentMonitor();
    const Vector2 origin = GetMonitorPosition(monitor);
    const Vector2 at = GetWindowPosition();
    const int left = static_cast<int>(at.x - origin.x);
    const int top = static_cast<int>(at.y - origin.y);
    const int monitor_w = GetMonitorWidth(monitor);
    const int monitor_h = GetMonitorHeight(monitor);
    if (left < 0 || top < 0) return;
    if (left + GetScreenWidth() <= monitor_w && top + GetScreenHeight() <= monitor_h) return;
    const Box fit = fit_16_9(monitor_w - 2 * left, monitor_h - top - left);
    if (fit.w > 0) SetWindowSize(fit.w, fit.h);
}

// Borderless fullscreen is the window manager's to grant. With none there
// to answer the request the window would keep its size while the picture
// was laid out for the monitor; the window is given the monitor's size and
// place instead, which is all fullscreen is on a display without one.
void WindowScreen::toggle_fullscreen() {
    if (fills_monitor_) {
        SetWindowSize(windowed_.w, windowed_.h);
        SetWindowPosition(windowed_.x, windowed_.y);
        fills_monitor_ = false;
        return;
    }
    if (IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE) || window_manager_grants_fullscreen(GetWindowHandle())) {
        ToggleBorderlessWindowed();
        return;
    }
    const Vector2 at = GetWindowPosition();
    windowed_ = Box{static_cast<int>(at.x), static_cast<int>(at.y), GetScreenWidth(), GetScreenHeight()};
    const int monitor = GetCurrentMonitor();
    const Vector2 origin = GetMonitorPosition(monitor);
    SetWindowPosition(static_cast<int>(origin.x), static_cast<int>(origin.y));
    SetWindowSize(GetMonitorWidth(monitor), GetMonitorHeight(monitor));
    fills_monitor_ = true;
}

void WindowScreen::fit_picture() {
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    scaled_ = w != WINDOW_WIDTH || h != WINDOW_HEIGHT;
    const bool integer = settings_.view.scale == ViewSettings::Scale::INTEGER;
    picture_ = !scaled_  ? Box{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}
               : integer ? fit_integer(w, h)
                         : fit_16_9(w, h);
}

void WindowScreen::draw_into_target() {
    if (drawing_into_target_) return;
    if (!have_target_) {
        target_ = LoadRenderTexture(WINDOW_WIDTH, WINDOW_HEIGHT);
        // Each picture pixel becomes a block of whole window pixels, as the
        // 800 x 450 frame does in the 1600 x 900 picture.
        SetTextureFilter(target_.texture, TEXTURE_FILTER_POINT);
        have_target_ = true;
    }
    BeginTextureMode(target_);
    drawing_into_target_ = true;
}

void WindowScreen::draw_into_window() {
    if (!drawing_into_target_) return;
    EndTextureMode();
    drawing_into_target_ = false;
}

void WindowScreen::begin_picture() {
    fit_picture();
    native_frame_ = false;
    overlay_ = false;
    if (scaled_) {
        draw_into_target();
        // What was drawn into the target since the last picture (the
        // collision step's boxes), which the view covers, goes now: a view
        // copied into the window itself leaves the target out, or clears it
        // for the HUD (overlay).
        if (native_view_) rlDrawRenderBatchActive();
    } else {
        draw_into_window();
    }
}

void WindowScreen::overlay(bool any) {
    overlay_ = any;
    // Where the view went into the window itself, the HUD's target must let
    // it show through.
    if (native_frame_ && any) ClearBackground(Color{0, 0, 0, 0});
}

void WindowScreen::end_picture() {
    if (scaled_ && native_frame_ && !overlay_) {
        draw_into_window();  // nothing over the view: the target stays out
    } else if (scaled_) {
        draw_into_window();
        if (!native_frame_) ClearBackground(BACKGROUND_COLOR);
        // The target's rows run bottom up, hence the negative height.
        const Rectangle source{0, 0, static_cast<float>(WINDOW_WIDTH), -static_cast<float>(WINDOW_HEIGHT)};
        const Rectangle dest{static_cast<float>(picture_.x), static_cast<float>(picture_.y),
                             static_cast<float>(picture_.w), static_cast<float>(picture_.h)};
        // Copied, not blended: translucent minimap cells leave the target's
        // alpha below 255, and blending would darken them a second time. Over
        // a view copied in 1:1 the HUD is laid with its alpha.
        if (native_frame_) {
            BeginBlendMode(BLEND_ALPHA);
        } else {
            rlSetBlendFactors(RL_ONE, RL_ZERO, RL_FUNC_ADD);
            BeginBlendMode(BLEND_CUSTOM);
        }
        DrawTexturePro(target_.texture, source, dest, Vector2{0, 0}, 0.0f, WHITE_TINT);
        EndBlendMode();
    }
    if (shot_wanted_) save_screenshot();
}

void WindowScreen::after_present() {
    keep_on_monitor();
    if (any_pressed(settings_.keys[Action::SCREENSHOT])) shot_wanted_ = true;
    if (any_pressed(settings_.keys[Action::FULLSCREEN])) toggle_fullscreen();
    // The simulation that follows draws the collision step's obstacle boxes,
    // which show in the next picture: in a scaled window they belong in the
    // target too.
    fit_picture();
    if (scaled_) draw_into_target();
}

bool WindowScreen::help_held() { return any_down(settings_.keys[Action::HELP]); }

void WindowScreen::window_closing() {
    // The pointer the mouse's turning hid is given back with the window.
    if (settings_.mouse.turn) ShowCursor();
    draw_into_window();
    if (have_target_) UnloadRenderTexture(target_);
    have_target_ = false;
    if (frame_fbo_ != 0) rlUnloadFramebuffer(frame_fbo_);
    frame_fbo_ = 0;
}

// At 1600 x 900 the frame is copied into the window by the framebuffer blit,
// nearest texel and rows flipped (the texture's first row is the picture's
// top), which gives each frame pixel the same 2 x 2 block the point-sampled
// quad gives it. Under a software renderer the quad's per-pixel sampling is
// most of a frame's cost; the copy is a plain scaled copy.
bool WindowScreen::present_frame(const Texture2D& frame) {
    if (copy_failed_) return false;
    // The window's size as fit_picture reads it: in borderless fullscreen
    // the render size can lag behind it.
    const int w = GetScreenWidth(), h = GetScreenHeight();
    if (!scaled_) return blit_frame(frame, GetRenderWidth(), GetRenderHeight());
    // A view of the window's own pixels goes in 1:1, beneath the target.
    if (!native_view_ || frame.width != w || frame.height != h || !blit_frame(frame, w, h)) return false;
    rlEnableFramebuffer(target_.id);
    native_frame_ = true;
    return true;
}

bool WindowScreen::view_size(ViewSize& out) const {
    if (!native_view_) return false;
    out = ViewSize{std::clamp(GetScreenWidth(), MIN_VIEW_WIDTH, MAX_VIEW_WIDTH),
                   std::clamp(GetScreenHeight(), MIN_VIEW_HEIGHT, MAX_VIEW_HEIGHT)};
    return true;
}

// The frame's texture into the window's w x h pixels, rows flipped; its
// framebuffer is made again when the frame's texture was (a new view size).
bool WindowScreen::blit_frame(const Texture2D& frame, int w, int h) {
    if (frame_fbo_ != 0 && frame_fbo_texture_ != frame.id) {
        rlUnloadFramebuffer(frame_fbo_);
        frame_fbo_ = 0;
    }
    if (frame_fbo_ == 0) {
        frame_fbo_ = rlLoadFramebuffer();
        frame_fbo_texture_ = frame.id;
        if (frame_fbo_ != 0)
            rlFramebufferAttach(frame_fbo_, frame.id, RL_ATTACHMENT_COLOR_CHANNEL0, RL_ATTACHMENT_TEXTURE2D,
                                0);
        if (frame_fbo_ == 0 || !rlFramebufferComplete(frame_fbo_)) {
            if (frame_fbo_ != 0) rlUnloadFramebuffer(frame_fbo_);
            frame_fbo_ = 0;
            copy_failed_ = true;
            return false;
        }
    }
    // What was drawn before must reach the window first, as the quad's
    // place in the batch would have it.
    rlDrawRenderBatchActive();
    rlBindFramebuffer(RL_READ_FRAMEBUFFER, frame_fbo_);
    rlBindFramebuffer(RL_DRAW_FRAMEBUFFER, 0);
    rlBlitFramebuffer(0, 0, frame.width, frame.height, 0, h, w, 0, GL_COLOR_BUFFER_BIT_MASK);
    rlBindFramebuffer(RL_READ_FRAMEBUFFER, 0);
    return true;
}

void WindowScreen::save_screenshot() {
    shot_wanted_ = false;
    // Everything drawn so far must reach the window before it is read back.
    rlDrawRenderBatchActive();
    Image shot = LoadImageFromScreen();
    int size = 0;
    unsigned char* png = ExportImageToMemory(shot, ".png", &size);
    UnloadImage(shot);
    std::string written, error;
    if (!png || size <= 0) {
        std::fprintf(stderr, "%s: cannot save the screenshot: the picture could not be encoded\n",
                     shown(shots_folder_).c_str());
    } else if (save_screenshot_file(shots_folder_, next_shot_, png, static_cast<size_t>(size), written,
                                    error)) {
        std::fprintf(stderr, "screenshot saved as %s\n", shown(written).c_str());
    } else {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    if (png) MemFree(png);
}

}  // namespace rc
