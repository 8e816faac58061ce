// Control side of the headless stand-in for the graphics library: scripted
// keys and frame time, recorded 2D draw calls, captured frame uploads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <raylib.h>

namespace headless {

// Input of one frame iteration: the frame time and the keys held during it.
struct FrameInput {
    float dt = 0.0f;
    std::vector<int> keys;
};

// Asked by WindowShouldClose before every frame: fills the next frame's input
// (handed over empty, its keys with the room of an earlier frame's) and
// returns true, or returns false to make the window ask to close.
using FrameSource = std::function<bool(FrameInput&)>;

enum class DrawKind { CLEAR, NPATCH, RECT, LINE, TEXTURE };

struct DrawCall {
    DrawKind kind;
    int n;        // number of values used
    double v[9];  // arguments as passed, colour bytes last
};

// Forgets everything: window, textures, keys, draws, uploads, the call log.
void reset();
void set_frame_source(FrameSource source);
// Convenience source: runs the given frames, then asks to close.
void set_frames(std::vector<FrameInput> frames);

// Sets the input the key and frame-time calls answer from right now, as if a
// frame with `now` had followed one with `before` (for tests of single steps).
void set_input(FrameInput now, FrameInput before = {});

const std::vector<DrawCall>& draws();
void clear_draws();
// How many of draws() came before the last EndDrawing: the rest (the
// collision step's boxes) reach the window with the next frame's picture.
size_t draws_presented();

// A texture's size and pixels, as loaded or last updated; false for an
// unknown id.
bool texture_pixels(unsigned id, int& width, int& height, const std::vector<Color>*& pixels);

// The pixels last passed to UpdateTexture while uploads were kept (empty
// before the first).
const std::vector<Color>& last_upload();
uint64_t upload_count();

// Whether UpdateTexture copies the pixels into the texture's store for
// last_upload (on after reset). A run that reads no upload turns it off, and
// an upload then copies nothing.
void keep_uploads(bool on);

// Called by every UpdateTexture with the pixels passed and their number,
// while the call lasts (none after reset).
using UploadSink = std::function<void(const Color* pixels, size_t count)>;
void set_upload_sink(UploadSink sink);

// Names of the window, image and texture calls in call order (per-frame input
// and drawing calls are left out). Off unless enabled.
void enable_call_log(bool on);
const std::vector<std::string>& call_log();

// Used by the stand-in's own files to add to the call log.
void log_call(const char* name);

// Makes the next InitWindow fail as the library's does when it finds no
// display: it logs `reason` as a warning and leaves the window closed.
void refuse_window(std::string reason);

// The pointer as the mouse calls see it: where it is (the game moves it too),
// whether it is hidden, and whether the window has the focus.
void set_mouse_position(Vector2 at);
// The mouse buttons held now and in the frame before (for "pressed").
void set_mouse_buttons(std::vector<int> now, std::vector<int> before = {});
Vector2 mouse_position();
bool cursor_hidden();
void set_focused(bool focused);

// A gamepad as the gamepad calls see it: plugged in or not, its six axes
// (the sticks' x and y, the triggers, as the library numbers them) and the
// buttons held now and in the frame before.
struct Gamepad {
    bool available = false;
    float axes[6] = {0, 0, 0, 0, -1, -1};  // the triggers rest at -1
    std::vector<int> down, before;
};
void set_gamepad(int index, Gamepad pad);

bool window_open();
std::string window_title();
int target_fps();

}  // namespace headless

namespace headless {

// A sound or a piece of music started, with the volume and pan it was
// started at; id is the stream's buffer, as the game's Sound or Music holds it.
struct PlayedSound {
    bool music;
    const void* id;
    float volume;
    float pan;
};

// Every PlaySound and PlayMusicStream since the last clear, in call order.
const std::vector<PlayedSound>& sounds_played();
void clear_sounds_played();

// Makes the next InitAudioDevice fail as the library's does where no audio
// device opens: it logs a warning and the device is not ready.
void refuse_audio_device();
// Forgets the device, the sounds and the list (reset does it too).
void reset_audio();
bool audio_device_open();
float master_volume();

}  // namespace headless
